package lifeline

import (
	"bufio"
	"os"
	"os/exec"
	"strconv"
	"strings"
	"syscall"
	"testing"
	"time"
)

// The test binary plays both roles: a parent shell that starts a busy child and is killed,
// and the child that watches its parent and must end soon after.
func TestMain(m *testing.M) {
	if os.Getenv("LIFELINE_CHILD") == "1" {
		Watch(20*time.Millisecond, func() { os.Exit(3) })
		os.Stdout.WriteString("ready\n")
		for {
			// Busy like a cell in an endless loop.
		}
	}
	os.Exit(m.Run())
}

func TestAChildEndsWhenItsParentDies(t *testing.T) {
	// sh starts the child in the background, prints its pid, and waits; killing sh orphans it.
	self, err := os.Executable()
	if err != nil {
		t.Fatal(err)
	}
	shell := exec.Command("sh", "-c", `LIFELINE_CHILD=1 "$0" & echo $!; wait`, self)
	out, err := shell.StdoutPipe()
	if err != nil {
		t.Fatal(err)
	}
	if err := shell.Start(); err != nil {
		t.Fatal(err)
	}
	lines := bufio.NewScanner(out)
	var childPid int
	for lines.Scan() {
		text := strings.TrimSpace(lines.Text())
		if pid, err := strconv.Atoi(text); err == nil {
			childPid = pid
		}
		if text == "ready" {
			break
		}
	}
	if childPid == 0 {
		t.Fatal("the child did not start")
	}
	shell.Process.Kill()
	shell.Wait()

	deadline := time.Now().Add(10 * time.Second)
	for time.Now().Before(deadline) {
		if syscall.Kill(childPid, 0) != nil {
			return // gone (reaped by init or the subreaper)
		}
		// An orphan that has exited but is not yet reaped is a zombie: also gone.
		if stat, err := os.ReadFile("/proc/" + strconv.Itoa(childPid) + "/stat"); err == nil && strings.Contains(string(stat), ") Z ") {
			return
		}
		time.Sleep(20 * time.Millisecond)
	}
	syscall.Kill(childPid, syscall.SIGKILL)
	t.Fatal("the child kept running after its parent died")
}
