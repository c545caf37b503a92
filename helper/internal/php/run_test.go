package php

import (
	"context"
	"os"
	"path/filepath"
	"strings"
	"testing"
	"time"
)

func TestRunsOfTheStandIn(t *testing.T) {
	r := installedRunner(t)
	cases := []struct {
		name       string
		code       string
		limit      time.Duration
		wantOutput string // the output starts with it
		wantExit   string // contained in the runtime's error; "" for a normal exit
		wantError  string // the PHP error line's type and message
		wantLine   int64
		timedOut   bool
		minTime    time.Duration
	}{
		{name: "echo with the opening tag added", code: "<?php\necho 1;", wantOutput: "1"},
		{name: "HTML before the code", code: "<h1>Hi</h1>\n<?php echo 'x'; ?>\n<p>end</p>", wantOutput: "<h1>Hi</h1>\nx<p>end</p>"},
		{name: "parse error", code: "<?php\necho 1;\nnot php at all;", wantExit: "exit_code(255)",
			wantError: "Parse error", wantLine: 3},
		{name: "fatal error in the log form", code: "<?php\necho \"a\\n\";\nthrow new Exception('boom');",
			wantOutput: "a\nPHP Fatal error:  Uncaught", wantExit: "exit_code(255)", wantError: "Fatal error", wantLine: 3},
		{name: "exit(3)", code: "<?php echo 'bye'; exit(3);", wantOutput: "bye", wantExit: "exit_code(3)"},
		{name: "exit(0)", code: "<?php echo 'bye'; exit(0); echo 'not';", wantOutput: "bye"},
		{name: "endless loop keeps its output", code: "<?php echo 'before'; while(true);", limit: 500 * time.Millisecond,
			wantOutput: "before", wantExit: "closed", timedOut: true},
		{name: "a sleep waits for real", code: "<?php usleep(300000); echo 'woke';", wantOutput: "woke", minTime: 300 * time.Millisecond},
		{name: "a sleep past the limit ends with it", code: "<?php echo 'zz'; sleep(100);", limit: 500 * time.Millisecond,
			wantOutput: "zz", wantExit: "closed", timedOut: true},
		{name: "no files outside /work and no environment",
			code: "<?php var_dump(file_exists('/etc/passwd')); var_dump(file_exists('/work/../etc/passwd'));" +
				" var_dump(file_exists('/work/cell.php')); echo count(getenv());",
			wantOutput: "bool(false)\nbool(false)\nbool(true)\n0"},
		{name: "writes outside /work fail", code: "<?php file_put_contents('/tmp/escaped', 'x');",
			wantOutput: "\nWarning: file_put_contents(/tmp/escaped): Failed to open stream"},
		{name: "flood is cut", code: "<?php while(true) echo str_repeat('flood', 10000);", limit: 1000 * time.Millisecond,
			wantOutput: "floodflood", wantExit: "closed", timedOut: true},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			limit := c.limit
			if limit == 0 {
				limit = 10 * time.Second
			}
			start := time.Now()
			report, err := r.Run(context.Background(), workDir(t, c.code), limit)
			elapsed := time.Since(start)
			if err != nil {
				t.Fatal(err)
			}
			if !strings.HasPrefix(report.Output, c.wantOutput) {
				t.Errorf("output %q, want it to start %q", report.Output[:min(200, len(report.Output))], c.wantOutput)
			}
			if (c.wantExit == "") != (report.Exit == "") || !strings.Contains(report.Exit, c.wantExit) {
				t.Errorf("exit %q, want %q", report.Exit, c.wantExit)
			}
			if report.TimedOut != c.timedOut {
				t.Errorf("timed out %v", report.TimedOut)
			}
			if c.timedOut && elapsed > limit+3*time.Second {
				t.Errorf("run took %v with a limit of %v", elapsed, limit)
			}
			if elapsed < c.minTime {
				t.Errorf("run took %v, want at least %v", elapsed, c.minTime)
			}
			switch {
			case c.wantError == "" && report.PHPError != nil:
				t.Errorf("error line %+v", *report.PHPError)
			case c.wantError != "" && (report.PHPError == nil || report.PHPError.Type != c.wantError || report.PHPError.Line != c.wantLine):
				t.Errorf("error line %+v, want %s on line %d", report.PHPError, c.wantError, c.wantLine)
			}
			if strings.HasPrefix(c.name, "flood") && (!report.Cut || len(report.Output) > maxOutput+100) {
				t.Errorf("flood gave %d bytes, cut %v", len(report.Output), report.Cut)
			}
		})
	}
	if _, err := os.Stat("/tmp/escaped"); err == nil {
		t.Error("the guest wrote /tmp/escaped")
	}
}

func TestRunWritesTheDatabaseFile(t *testing.T) {
	r := installedRunner(t)
	dir := workDir(t, "<?php file_put_contents('/work/tovrel.db', hex2bin('53514c69746500'));")
	if _, err := r.Run(context.Background(), dir, 10*time.Second); err != nil {
		t.Fatal(err)
	}
	got, err := os.ReadFile(filepath.Join(dir, "tovrel.db"))
	if err != nil || string(got) != "SQLite\x00" {
		t.Errorf("tovrel.db = %q, %v", got, err)
	}
}

func TestCompiledEngineRunsAndCaches(t *testing.T) {
	r := installedRunner(t)
	r.Prepare()
	if !r.WaitCompiled() {
		t.Fatal("the background compile published no engine")
	}
	report, err := r.Run(context.Background(), workDir(t, "<?php\necho 1;"), 10*time.Second)
	if err != nil || report.Output != "1" {
		t.Fatalf("compiled run: %+v, %v", report, err)
	}
	entries, _ := os.ReadDir(r.config.cacheDir())
	if len(entries) == 0 {
		t.Error("the compilation cache is empty")
	}
}
