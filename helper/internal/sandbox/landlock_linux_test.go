package sandbox

import (
	"errors"
	"fmt"
	"net"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"testing"
)

// childEnv makes the test binary act as a restricted child: it restricts itself, tries
// each access and prints one line per attempt.
const childEnv = "TOVREL_SANDBOX_CHILD"

func TestMain(m *testing.M) {
	if dir := os.Getenv(childEnv); dir != "" {
		os.Exit(child(dir))
	}
	os.Exit(m.Run())
}

func child(dir string) int {
	abi, err := Restrict()
	if err != nil {
		if errors.Is(err, ErrUnavailable) {
			fmt.Println("unavailable:", err)
			return 0
		}
		fmt.Println("restrict failed:", err)
		return 1
	}
	fmt.Printf("abi: %d\n", abi)
	try := func(name string, err error) {
		if err != nil {
			fmt.Printf("%s: denied\n", name)
		} else {
			fmt.Printf("%s: allowed\n", name)
		}
	}
	_, err = os.ReadFile(filepath.Join(dir, "secret.txt"))
	try("read user file", err)
	_, err = os.ReadFile("/etc/hostname")
	try("read /etc", err)
	_, err = os.ReadDir(dir)
	try("list user dir", err)
	err = os.WriteFile(filepath.Join(dir, "new.txt"), []byte("x"), 0o600)
	try("write", err)
	err = os.Remove(filepath.Join(dir, "secret.txt"))
	try("remove", err)
	_, err = os.ReadFile("/usr/share/zoneinfo/UTC")
	try("read zoneinfo", err)
	// Port 9 has no listener: an allowed connect fails with "connection refused".
	c, err := net.Dial("tcp", "127.0.0.1:9")
	if err == nil {
		c.Close()
	}
	try("tcp connect", func() error {
		if err != nil && strings.Contains(err.Error(), "permission denied") {
			return err
		}
		return nil
	}())
	return 0
}

func TestRestrictLeavesOnlyTheTimeZoneDatabase(t *testing.T) {
	dir := t.TempDir()
	if err := os.WriteFile(filepath.Join(dir, "secret.txt"), []byte("s"), 0o600); err != nil {
		t.Fatal(err)
	}
	cmd := exec.Command(os.Args[0], "-test.run=^$")
	cmd.Env = append(os.Environ(), childEnv+"="+dir)
	out, err := cmd.CombinedOutput()
	if err != nil {
		t.Fatalf("child: %v\n%s", err, out)
	}
	text := string(out)
	if strings.HasPrefix(text, "unavailable:") {
		// Kernels without Landlock, and test binaries built with cgo (the race detector),
		// cannot restrict every thread; the worker then runs unrestricted and says so.
		t.Skipf("Landlock not usable here: %s", strings.TrimSpace(text))
	}
	want := []string{
		"read user file: denied", "read /etc: denied", "list user dir: denied", "write: denied",
		"remove: denied",
	}
	var abi int
	fmt.Sscanf(text, "abi: %d", &abi)
	if abi >= 4 {
		want = append(want, "tcp connect: denied")
	}
	if _, err := os.Stat("/usr/share/zoneinfo/UTC"); err == nil {
		want = append(want, "read zoneinfo: allowed")
	}
	for _, w := range want {
		if !strings.Contains(text, w+"\n") {
			t.Errorf("child output lacks %q:\n%s", w, text)
		}
	}
}
