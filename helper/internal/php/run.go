package php

import (
	"context"
	"crypto/rand"
	"errors"
	"strings"
	"time"

	"github.com/tetratelabs/wazero"
	"github.com/tetratelabs/wazero/sys"

	"tovrelkit/helper/internal/protocol"
)

// args are PHP's command line: quiet CGI, errors shown as plain text, no limits of PHP's own
// beyond memory (the host ends the run).
var args = []string{"php", "-q", "-d", "display_errors=1", "-d", "html_errors=0",
	"-d", "error_reporting=E_ALL", "-d", "memory_limit=128M", "-d", "max_execution_time=0",
	"/work/cell.php"}

// Run runs /work/cell.php of workDir in a new instance of the module, one run at a time,
// and reports what happened. workDir is mounted as /work and is all the guest sees: no other
// files, no environment, empty input. The guest's clocks are the host's and its sleeps wait
// for real, but no longer than the run's time limit.
func (r *Runner) Run(ctx context.Context, workDir string, limit time.Duration) (protocol.PHPRunReport, error) {
	r.mu.Lock()
	defer r.mu.Unlock()
	e, err := r.engine(ctx)
	if err != nil {
		return protocol.PHPRunReport{}, err
	}
	runCtx, cancel := context.WithTimeout(ctx, limit)
	defer cancel()
	out := &boundedOutput{}
	config := wazero.NewModuleConfig().
		WithName("").
		WithArgs(args...).
		WithFSConfig(wazero.NewFSConfig().WithDirMount(workDir, "/work")).
		WithStdin(strings.NewReader("")).
		WithStdout(out).
		WithStderr(out).
		WithSysWalltime().
		WithSysNanotime().
		WithNanosleep(func(ns int64) {
			t := time.NewTimer(time.Duration(ns))
			defer t.Stop()
			select {
			case <-t.C:
			case <-runCtx.Done():
			}
		}).
		WithRandSource(rand.Reader).
		WithStartFunctions("_start")
	mod, runErr := e.rt.InstantiateModule(runCtx, e.mod, config)
	if mod != nil {
		_ = mod.Close(context.Background())
	}
	var report protocol.PHPRunReport
	out.report(&report)
	report.TimedOut = errors.Is(runCtx.Err(), context.DeadlineExceeded) && ctx.Err() == nil
	var exit *sys.ExitError
	if runErr != nil && !(errors.As(runErr, &exit) && exit.ExitCode() == 0) {
		report.Exit = runErr.Error()
	}
	// A sleep cut short by the limit returns to the guest, which may then end on its own before
	// the runtime notices the deadline. The run still ran into its limit: say so as the runtime
	// would have.
	if report.TimedOut && report.Exit == "" {
		report.Exit = sys.NewExitError(sys.ExitCodeDeadlineExceeded).Error()
	}
	return report, nil
}
