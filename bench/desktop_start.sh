#!/bin/bash
# Start-up of the desktop application under a display (make bench runs it in Xvfb): five starts,
# each with a fresh configuration directory and one shared cache directory (the first start
# fills the graphics driver's shader cache, as the first start on a machine does). Prints the
# median time from the start of the process until the start page is on the screen, and the
# median resident memory of all its processes (the application and WebKit's web and network
# processes) once it shows.
#
# "On the screen" is polled with screenshots (see colours), so the figure carries the poll
# interval of about one screenshot as its resolution.
# Usage: desktop_start.sh path/to/tovrelkit
set -u
executable=$(realpath "${1:?usage: $0 path/to/tovrelkit}")
runs=${RUNS:-5}
work=$(mktemp -d /tmp/tovrel-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The distinct colours of every tenth pixel of the screen: the start page has dozens (text,
# icons, cards), a blank screen or a window that shows only its background a few. xwd grabs
# the screen in a few milliseconds, so the poll interval stays small.
colours() { xwd -root -silent | convert xwd:- -sample 10% -format '%k' info: 2>/dev/null; }

# The process and all its descendants.
tree() {
  local pid=$1
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do tree "$child"; done
}

# The summed proportional set size (Pss) of the tree of $1: each process's own resident pages
# plus its share of the pages it shares with others, so shared libraries count once overall.
resident_kib() {
  local total=0
  for pid in $(tree "$1"); do
    local kib
    kib=$(awk '/^Pss:/ {print $2}' /proc/"$pid"/smaps_rollup 2>/dev/null)
    total=$((total + ${kib:-0}))
  done
  echo "$total"
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

[ "$(colours)" -lt 20 ] || { echo "the screen is not blank before the start"; exit 1; }
times=()
windows=()
memory=()
for run in $(seq $runs); do
  config="$work/config-$run"
  start=$(date +%s%N)
  TOVRELKIT_CONFIG="$config" XDG_CACHE_HOME="$work/cache" "$executable" > /dev/null 2> "$work/run-$run.err" &
  pid=$!
  deadline=$((SECONDS + 30))
  # The window on screen (before the page paints: the process and GTK, without WebKit's work).
  until xdotool search --onlyvisible --name '^TovrelKit$' > /dev/null 2>&1; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 $pid 2>/dev/null; then
      echo "run $run: no window"; cat "$work/run-$run.err"; kill $pid; exit 1
    fi
  done
  mapped=$(date +%s%N)
  windows+=($(( (mapped - start) / 1000000 )))
  until [ "$(colours)" -gt 20 ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 $pid 2>/dev/null; then
      echo "run $run: the start page did not appear"; cat "$work/run-$run.err"; kill $pid; exit 1
    fi
  done
  shown=$(date +%s%N)
  times+=($(( (shown - start) / 1000000 )))
  memory+=($(( $(resident_kib $pid) / 1024 )))
  kill -TERM $pid
  wait $pid
  echo "run $run: window after ${windows[-1]} ms, start page after ${times[-1]} ms, resident ${memory[-1]} MiB"
done
time_median=$(printf '%s\n' "${times[@]}" | median)
memory_median=$(printf '%s\n' "${memory[@]}" | median)
window_median=$(printf '%s\n' "${windows[@]}" | median)
echo "desktop start: median ${window_median} ms to the window, ${time_median} ms to the start page (target < 1000 ms)," \
  "median ${memory_median} MiB resident in all processes (target < 200 MiB)"
