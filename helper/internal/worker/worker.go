// Package worker is the Go cell worker: it reads messages from the application on its
// input, evaluates cells one after another in one persistent interpreter, and sends their
// output, database requests and completions on its output.
package worker

import (
	"bufio"
	"encoding/json"
	"errors"
	"fmt"
	"io"
	"runtime/debug"
	"sync"
	"testing/fstest"

	"github.com/traefik/yaegi/interp"

	"tovrelkit/helper/internal/cellpkg"
	"tovrelkit/helper/internal/protocol"
	"tovrelkit/helper/internal/rewrite"
)

// MaxStack is the largest stack a goroutine of the worker may grow to; endless recursion
// in a cell then ends the process with a stack-overflow report on standard error.
const MaxStack = 0x4000000

// queueSize is how many "eval" messages may wait for the evaluation goroutine.
const queueSize = 16

type worker struct {
	outMu sync.Mutex // guards enc, logBytes and logCut
	enc   *json.Encoder
	// logBytes counts the log text sent for the current evaluation; once it passes
	// maxLogBytes the rest of the evaluation's output is dropped after one notice.
	logBytes int
	logCut   bool

	cellMu sync.Mutex // guards cell
	cell   string

	reqMu   sync.Mutex // guards lastReq and waiting
	lastReq int64
	waiting map[int64]chan protocol.Msg

	interp   *interp.Interpreter
	imported map[string]string // import path -> local name; used by the evaluation goroutine only
	session  *rewrite.Session  // what earlier cells declared, for the rewrite; evaluation goroutine only
	evals    int               // evaluations so far; names each cell's code for the interpreter

	trace panicTrace // the frames a panic of the evaluation goroutine left
	notes panicNotes // Go's texts for the values rewritten panics are about to panic with

	evalMu  sync.Mutex // guards current
	current evaluation // the cell being evaluated, for the panics of its goroutines
}

// RunWorker is the whole life of the worker process: it returns nil when in ends, after
// the cells already received have been evaluated, and an error at once when in holds
// something that is not a message (a line that is not JSON, or one cut off by the end).
func RunWorker(in io.Reader, out io.Writer) error {
	debug.SetMaxStack(MaxStack)
	w, err := newWorker(out)
	if err != nil {
		return err
	}
	if br, ok := in.(*bufio.Reader); !ok || br.Size() < 4096 {
		in = bufio.NewReaderSize(in, 4096)
	}
	dec := json.NewDecoder(in)
	dec.UseNumber()

	queue := make(chan protocol.Msg, queueSize)
	done := make(chan struct{})
	go func() {
		defer close(done)
		for m := range queue {
			w.eval(m.ID, m.Code)
		}
	}()
	for {
		var m protocol.Msg
		if err := dec.Decode(&m); err != nil {
			if !errors.Is(err, io.EOF) {
				// A broken stream is the application's fault or a lost pipe, not a
				// goodbye: say so rather than end as if the input had closed. The
				// queued cells are not awaited, since an answer to their database
				// requests can no longer arrive.
				return fmt.Errorf("reading the application's messages: %w", err)
			}
			break
		}
		switch m.Op {
		case "eval":
			queue <- m
		case "dbres":
			w.reqMu.Lock()
			reply, ok := w.waiting[m.Req]
			delete(w.waiting, m.Req)
			w.reqMu.Unlock()
			if ok {
				reply <- m
			}
		}
	}
	close(queue)
	<-done
	return nil
}

func newWorker(out io.Writer) (*worker, error) {
	w := &worker{
		enc:      json.NewEncoder(out),
		waiting:  map[int64]chan protocol.Msg{},
		imported: map[string]string{},
		session:  rewrite.NewSession(),
	}
	w.enc.SetEscapeHTML(true)
	w.interp = interp.New(interp.Options{
		Stdin:  emptyReader{},
		Stdout: printer{w},
		Stderr: errPrinter{w},
		Args:   []string{"tovrel"},
		Env:    []string{},
		// The interpreter would otherwise load the source of unknown import paths from
		// the disk; cells may import only the packages in the symbol tables.
		SourcecodeFilesystem: fstest.MapFS{},
		GoPath:               "/nonexistent",
	})
	if err := w.interp.Use(SandboxSymbols()); err != nil {
		return nil, err
	}
	if err := useGenericSupplements(w.interp); err != nil {
		return nil, err
	}
	if err := w.interp.Use(cellpkg.New(w).Symbols()); err != nil {
		return nil, err
	}
	if err := w.useCellRuntime(); err != nil {
		return nil, err
	}
	return w, nil
}

type emptyReader struct{}

func (emptyReader) Read([]byte) (int, error) { return 0, io.EOF }

// send writes one message whole; a message the encoder refuses is dropped.
func (w *worker) send(m protocol.Msg) {
	w.outMu.Lock()
	defer w.outMu.Unlock()
	_ = w.enc.Encode(m)
}

func (w *worker) currentCell() string {
	w.cellMu.Lock()
	defer w.cellMu.Unlock()
	return w.cell
}

// eval evaluates one cell and reports its end.
func (w *worker) eval(id, code string) {
	w.cellMu.Lock()
	w.cell = id
	w.cellMu.Unlock()
	w.outMu.Lock()
	w.logBytes, w.logCut = 0, false
	w.outMu.Unlock()
	err := w.run(code)
	w.send(protocol.Msg{Op: "done", ID: id, Error: err})
}
