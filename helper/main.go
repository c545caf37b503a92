// Command tovrelkit-helper holds the parts of TovrelKit that exist only as Go libraries.
// Subcommands, each speaking JSON lines over standard input and output:
//
//	gocell-worker   the Go cell worker (one per document session)
//	gotools         the checker and formatter service for Go cells
//	libs            the library service of JavaScript cells: registry look-ups and bundling
//	php [DIR]       the WebAssembly host of PHP cells: install, remove and run (DIR: the
//	                runtime folder, else the user's cache folder's Tovrelkit/php)
package main

import (
	"fmt"
	"os"
	"time"

	"tovrelkit/helper/internal/gotools"
	"tovrelkit/helper/internal/libs"
	"tovrelkit/helper/internal/lifeline"
	"tovrelkit/helper/internal/php"
	"tovrelkit/helper/internal/sandbox"
	"tovrelkit/helper/internal/worker"
)

func main() {
	if len(os.Args) < 2 {
		fmt.Fprintln(os.Stderr, "usage: tovrelkit-helper gocell-worker|gotools|libs|php")
		os.Exit(2)
	}
	// A killed application must not leave a worker spinning in a cell's endless loop.
	lifeline.Watch(500*time.Millisecond, func() { os.Exit(1) })
	var err error
	switch os.Args[1] {
	case "gocell-worker":
		// Notebooks from strangers run here: before any cell, give up every file-system
		// access except reading the time-zone database.
		if _, lerr := sandbox.Restrict(); lerr != nil {
			fmt.Fprintln(os.Stderr, "tovrelkit-helper: running cells without Landlock restriction:", lerr)
		}
		err = worker.RunWorker(os.Stdin, os.Stdout)
	case "gotools":
		err = gotools.Serve(os.Stdin, os.Stdout)
	case "libs":
		home, _ := os.UserHomeDir()
		err = libs.NewService(libs.ConfigFromEnvironment(os.Getenv, home)).Serve(os.Stdin, os.Stdout)
	case "php":
		dir := ""
		if len(os.Args) > 2 {
			dir = os.Args[2]
		}
		err = php.NewRunner(php.ConfigFromEnvironment(os.Getenv, dir)).Serve(os.Stdin, os.Stdout)
	default:
		fmt.Fprintf(os.Stderr, "tovrelkit-helper: unknown subcommand %q\n", os.Args[1])
		os.Exit(2)
	}
	if err != nil {
		fmt.Fprintln(os.Stderr, "tovrelkit-helper:", err)
		os.Exit(1)
	}
}
