// Package lifeline ends the helper when the application that started it is gone.
//
// The application talks to the helper over pipes and normally ends it itself. When the
// application is killed, a worker busy with an endless loop never reads the end of its input,
// so it would run on forever at full speed. The parent process id changes when the parent
// dies (the orphan is adopted by init or a subreaper), which is what Watch looks for.
package lifeline

import (
	"os"
	"time"
)

// Watch starts a goroutine that calls exit when the process's parent changes, checking every
// interval. It costs one system call per interval.
func Watch(interval time.Duration, exit func()) {
	parent := os.Getppid()
	go func() {
		for range time.Tick(interval) {
			if os.Getppid() != parent {
				exit()
				return
			}
		}
	}()
}
