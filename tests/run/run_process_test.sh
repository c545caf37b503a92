#!/bin/sh
# `tovrelkit run` as a process: the help and version texts, the exit statuses (0 all ok, 1 a
# failing cell, 2 an unreadable file or a command line it does not understand), text and JSON
# output of a notebook with CSV, SQL, HTML and Go cells (the Go cell through the helper the
# executable finds itself), and that a run neither opens a window nor claims the instance.
#
#   tests/run/run_process_test.sh TOVRELKIT
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tovrelkit-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
# No display, an empty configuration directory of its own, the helper found by the executable.
unset DISPLAY WAYLAND_DISPLAY TOVRELKIT_HELPER
export TOVRELKIT_CONFIG="$work/config" XDG_CACHE_HOME="$work/cache"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_status NAME STATUS COMMAND...: runs the command with output in $work/out and $work/err.
expect_status() {
  name=$1 want=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" = "$want" ] || fail "$name: exit status $got, expected $want; stdout: $(cat "$work/out"); stderr: $(cat "$work/err")"
}

expect_output() {
  name=$1 text=$2
  grep -qF -- "$text" "$work/out" || fail "$name: output lacks '$text': $(cat "$work/out")"
}

expect_status "--help" 0 "$bin" --help
for text in "run FILE" "--json" "--keep-going" "--help" "--version" "exits with 0"; do expect_output "--help" "$text"; done
expect_status "--version" 0 "$bin" --version
grep -qE '^TovrelKit [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version printed: $(cat "$work/out")"

expect_status "sample" 0 "$bin" run "$here/sample.tovrel"
expect_output "sample" "── cell 1 · csv · line 6"
expect_output "sample" "✓ Table pupils: 3 rows, 3 columns · primary key: id"
expect_output "sample" "class  pupils"
expect_output "sample" "7a          2"
expect_output "sample" "── cell 3 · html · line 17 · skipped (needs a browser)"
expect_output "sample" "pupil Ada"
expect_output "sample" "pupil Cem"
expect_output "sample" "3 cells ok · 0 failed · 1 skipped"
[ ! -e "$work/config/instance.sock" ] || fail "a run claimed the instance socket"

expect_status "sample --json" 0 "$bin" run --json "$here/sample.tovrel"
lines=$(wc -l <"$work/out")
[ "$lines" = 4 ] || fail "--json wrote $lines lines, expected one per cell (4)"
expect_output "sample --json" '"language":"go"'
expect_output "sample --json" '"status":"skipped"'

printf '```sql\nSELECT 1;\n```\n\n```sql\nSELECT * FROM nowhere;\n```\n\n```sql\nSELECT 3;\n```\n' >"$work/failing.tovrel"
expect_status "failing" 1 "$bin" run "$work/failing.tovrel"
expect_output "failing" "✗ SQL error · line 1 (file line 6): no such table: nowhere"
expect_output "failing" "skipped (a cell above failed)"
expect_status "failing --keep-going" 1 "$bin" run --keep-going "$work/failing.tovrel"
expect_output "failing --keep-going" "2 cells ok · 1 failed · 0 skipped"

expect_status "missing file" 2 "$bin" run "$work/missing.tovrel"
grep -qF "cannot read $work/missing.tovrel" "$work/err" || fail "missing file: stderr says $(cat "$work/err")"
expect_status "no file" 2 "$bin" run
expect_status "unknown option" 2 "$bin" run --jsn "$here/sample.tovrel"

# A folder of notebooks in a shell loop, as a CI job runs them: each exit status on its own.
statuses=""
for notebook in "$here/sample.tovrel" "$work/failing.tovrel" "$work/missing.tovrel"; do
  "$bin" run "$notebook" >/dev/null 2>&1
  statuses="$statuses$?"
done
[ "$statuses" = "012" ] || fail "a loop over three notebooks gave the statuses $statuses, expected 012"

if [ "$failures" -ne 0 ]; then
  echo "run_process_test: $failures failure(s)" >&2
  exit 1
fi
echo "run_process_test: tovrelkit run behaves as documented"
