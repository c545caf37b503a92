package worker

import (
	"bufio"
	"bytes"
	"encoding/json"
	"io"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"strings"
	"sync"
	"testing"
	"time"

	"tovrelkit/helper/internal/protocol"
)

// peer plays the application's side of the worker protocol in tests.
type peer struct {
	t      *testing.T
	in     io.WriteCloser
	dec    *json.Decoder
	enc    *json.Encoder
	stderr *bytes.Buffer
	wait   func() error
	// db answers "db" requests; nil answers every request with an empty result.
	db func(sql string, args []any) (*protocol.DBResult, string)
}

// outcome is what one evaluation produced.
type outcome struct {
	logs []protocol.Entry
	err  *protocol.Error
	// ended is set when the worker's output ended before "done".
	ended bool
}

// text joins every printed text of the evaluation.
func (o outcome) text() string {
	var b strings.Builder
	for _, e := range o.logs {
		if e.Level == "log" {
			b.WriteString(e.Args[0].(map[string]any)["v"].(string))
		}
	}
	return b.String()
}

// startInProcess runs RunWorker on pipes inside the test process (seen by the race
// detector).
func startInProcess(t *testing.T) *peer {
	inR, inW := io.Pipe()
	outR, outW := io.Pipe()
	done := make(chan error, 1)
	go func() {
		err := RunWorker(inR, outW)
		outW.Close()
		done <- err
	}()
	p := newPeer(t, inW, outR, &bytes.Buffer{}, func() error { return <-done })
	t.Cleanup(func() { inW.Close(); _ = p.wait() })
	return p
}

var (
	helperOnce sync.Once
	helperPath string
	helperErr  error
)

// helperBinary is the built helper: TOVRELKIT_HELPER when set (make test-go), else one
// built for this test run.
func helperBinary(t *testing.T) string {
	helperOnce.Do(func() {
		if p := os.Getenv("TOVRELKIT_HELPER"); p != "" {
			helperPath = p
			return
		}
		dir, err := os.MkdirTemp("", "tovrelkit-helper-test")
		if err != nil {
			helperErr = err
			return
		}
		helperPath = filepath.Join(dir, "tovrelkit-helper")
		_, file, _, _ := runtime.Caller(0)
		cmd := exec.Command(filepath.Join(runtime.GOROOT(), "bin", "go"), "build", "-o", helperPath, ".")
		cmd.Dir = filepath.Join(filepath.Dir(file), "..", "..")
		cmd.Env = append(os.Environ(), "CGO_ENABLED=0")
		if out, err := cmd.CombinedOutput(); err != nil {
			helperErr = err
			helperPath = string(out)
		}
	})
	if helperErr != nil {
		t.Fatalf("building the helper: %v\n%s", helperErr, helperPath)
	}
	return helperPath
}

// startProcess runs the real helper's gocell-worker as the application does.
func startProcess(t *testing.T) *peer {
	cmd := exec.Command(helperBinary(t), "gocell-worker")
	stdin, err := cmd.StdinPipe()
	if err != nil {
		t.Fatal(err)
	}
	stdout, err := cmd.StdoutPipe()
	if err != nil {
		t.Fatal(err)
	}
	var stderr bytes.Buffer
	cmd.Stderr = &stderr
	if err := cmd.Start(); err != nil {
		t.Fatal(err)
	}
	p := newPeer(t, stdin, stdout, &stderr, cmd.Wait)
	t.Cleanup(func() { stdin.Close(); _ = cmd.Process.Kill(); _ = cmd.Wait() })
	return p
}

func newPeer(t *testing.T, in io.WriteCloser, out io.Reader, stderr *bytes.Buffer, wait func() error) *peer {
	dec := json.NewDecoder(bufio.NewReaderSize(out, 4096))
	dec.UseNumber()
	return &peer{t: t, in: in, dec: dec, enc: json.NewEncoder(in), stderr: stderr, wait: wait}
}

// eval sends one cell and collects its output until its "done" (or the end of output),
// answering database requests on the way. A generous limit guards against a hung worker.
func (p *peer) eval(id, code string) outcome {
	p.t.Helper()
	if err := p.enc.Encode(protocol.Msg{Op: "eval", ID: id, Code: code}); err != nil {
		p.t.Fatalf("sending eval: %v", err)
	}
	result := make(chan outcome, 1)
	go func() {
		var o outcome
		for {
			var m protocol.Msg
			if err := p.dec.Decode(&m); err != nil {
				o.ended = true
				result <- o
				return
			}
			switch {
			case m.Op == "log" && m.Entry != nil:
				o.logs = append(o.logs, *m.Entry)
			case m.Op == "db":
				reply := protocol.Msg{Op: "dbres", Req: m.Req, Result: &protocol.DBResult{}}
				if p.db != nil {
					for i := range m.Args {
						m.Args[i] = protocol.FromJSON(m.Args[i])
					}
					reply.Result, reply.DBError = p.db(m.SQL, m.Args)
				}
				_ = p.enc.Encode(reply)
			case m.Op == "done" && m.ID == id:
				o.err = m.Error
				result <- o
				return
			}
		}
	}()
	select {
	case o := <-result:
		return o
	case <-time.After(60 * time.Second):
		p.t.Fatalf("cell %s: no answer from the worker", id)
		return outcome{}
	}
}

func jsonNumber(s string) json.Number { return json.Number(s) }
