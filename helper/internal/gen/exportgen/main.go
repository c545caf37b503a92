// Command exportgen writes the export-data archive of the allowed standard packages and
// every package they depend on, for the Go toolchain that runs it: a zip file whose entries
// are named by import path and hold the compiler's export data of that package. The type
// checker of Go cells reads it (embedded in the helper) instead of a Go installation.
//
// Usage: exportgen OUTPUT.zip
package main

import (
	"archive/zip"
	"bytes"
	"encoding/json"
	"fmt"
	"io"
	"os"
	"os/exec"
	"sort"

	"tovrelkit/helper/internal/stdlist"
)

type listedPackage struct {
	ImportPath string
	Export     string
}

func main() {
	if len(os.Args) != 2 {
		fmt.Fprintln(os.Stderr, "usage: exportgen OUTPUT.zip")
		os.Exit(2)
	}
	if err := generate(os.Args[1]); err != nil {
		fmt.Fprintln(os.Stderr, "exportgen:", err)
		os.Exit(1)
	}
}

func generate(out string) error {
	args := append([]string{"list", "-export", "-deps", "-json=ImportPath,Export"}, stdlist.Allowed...)
	cmd := exec.Command("go", args...)
	if goroot := os.Getenv("GOROOT"); goroot != "" {
		cmd.Path = goroot + "/bin/go"
	} else if p, err := exec.LookPath("go"); err == nil {
		cmd.Path = p
	}
	cmd.Stderr = os.Stderr
	listing, err := cmd.Output()
	if err != nil {
		return fmt.Errorf("go list: %w", err)
	}
	var pkgs []listedPackage
	dec := json.NewDecoder(bytes.NewReader(listing))
	for {
		var p listedPackage
		if err := dec.Decode(&p); err == io.EOF {
			break
		} else if err != nil {
			return err
		}
		if p.Export != "" {
			pkgs = append(pkgs, p)
		}
	}
	sort.Slice(pkgs, func(i, j int) bool { return pkgs[i].ImportPath < pkgs[j].ImportPath })

	var buf bytes.Buffer
	zw := zip.NewWriter(&buf)
	for _, p := range pkgs {
		data, err := os.ReadFile(p.Export)
		if err != nil {
			return err
		}
		w, err := zw.Create(p.ImportPath)
		if err != nil {
			return err
		}
		if _, err := w.Write(data); err != nil {
			return err
		}
	}
	if err := zw.Close(); err != nil {
		return err
	}
	tmp := out + ".tmp"
	if err := os.WriteFile(tmp, buf.Bytes(), 0o644); err != nil {
		return err
	}
	return os.Rename(tmp, out)
}
