package php

import (
	"bufio"
	"encoding/json"
	"fmt"
	"io"
	"os"
	"testing"

	"tovrelkit/helper/internal/protocol"
)

// client drives Serve over pipes, one request at a time.
type client struct {
	t     *testing.T
	in    io.WriteCloser
	lines *bufio.Scanner
	next  int64
}

func startService(t *testing.T, r *Runner) *client {
	inR, inW := io.Pipe()
	outR, outW := io.Pipe()
	done := make(chan error, 1)
	go func() { done <- r.Serve(inR, outW); outW.Close() }()
	t.Cleanup(func() {
		inW.Close()
		if err := <-done; err != nil {
			t.Error(err)
		}
	})
	sc := bufio.NewScanner(outR)
	sc.Buffer(make([]byte, 4096), 4<<20)
	return &client{t: t, in: inW, lines: sc}
}

// call sends one request and reads its progress lines and its reply.
func (c *client) call(op, workDir string) (protocol.PHPReply, []int64) {
	c.next++
	req, _ := json.Marshal(protocol.PHPRequest{ID: c.next, Op: op, WorkDir: workDir, TimeoutMs: 10000})
	fmt.Fprintf(c.in, "%s\n", req)
	var progress []int64
	for c.lines.Scan() {
		var line struct {
			protocol.PHPReply
			Progress *int64 `json:"progress"`
			Fail     string `json:"fail"`
		}
		if err := json.Unmarshal(c.lines.Bytes(), &line); err != nil || line.ID != c.next || line.Fail != "" {
			c.t.Fatalf("reply %s (%v)", c.lines.Bytes(), err)
		}
		if line.Progress != nil {
			progress = append(progress, *line.Progress)
			continue
		}
		return line.PHPReply, progress
	}
	c.t.Fatal("service closed its output")
	return protocol.PHPReply{}, nil
}

func TestServiceInstallRunRemove(t *testing.T) {
	module := standIn(t)
	d := serveDownload(t, serveBytes(module))
	r := testRunner(t, d.server.URL+"/php.wasm", digestOf(module))
	c := startService(t, r)

	if reply, _ := c.call("status", ""); reply.Installed || reply.Error != "" {
		t.Fatalf("status before installing: %+v", reply)
	}
	if reply, _ := c.call("run", workDir(t, "<?php echo 1;")); reply.Error != "php not installed" {
		t.Fatalf("run before installing: %+v", reply)
	}
	reply, progress := c.call("install", "")
	if reply.Error != "" {
		t.Fatal(reply.Error)
	}
	if len(progress) < 40 || progress[len(progress)-1] != ModuleSize {
		t.Fatalf("%d progress lines ending %v", len(progress), progress[len(progress)-1:])
	}
	for i, p := range progress[:len(progress)-1] {
		prev := int64(0)
		if i > 0 {
			prev = progress[i-1]
		}
		if step := p - prev; step < progressStep || step >= progressStep+pieceSize {
			t.Fatalf("progress step %d at %d", step, p)
		}
	}
	if reply, _ := c.call("status", ""); !reply.Installed {
		t.Fatal("not installed after installing")
	}
	if reply, progress := c.call("install", ""); reply.Error != "" || len(progress) != 0 || d.requests.Load() != 1 {
		t.Fatalf("second install: %+v, %d progress lines, %d downloads", reply, len(progress), d.requests.Load())
	}
	reply, _ = c.call("run", workDir(t, "<?php\necho 1;"))
	if reply.Run == nil || reply.Run.Output != "1" || reply.Run.Exit != "" {
		t.Fatalf("run: %+v", reply)
	}
	if reply, _ := c.call("remove", ""); reply.Error != "" {
		t.Fatal(reply.Error)
	}
	if _, err := os.Stat(r.config.Dir); !os.IsNotExist(err) {
		t.Errorf("runtime folder after removal: %v", err)
	}
	if reply, _ := c.call("status", ""); reply.Installed {
		t.Error("installed after removal")
	}
	if reply, _ := c.call("run", workDir(t, "<?php echo 1;")); reply.Error != "php not installed" {
		t.Errorf("run after removal: %+v", reply)
	}
}
