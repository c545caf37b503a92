#!/bin/bash
# Start-up of the desktop application under a display (make bench runs it in Xvfb), side by side
# with the platform's floor: a bare GTK window with a WebKitGTK web view showing a static page
# (bench/bare_webview.c, compiled here). Each round starts the bare web view and then TovrelKit,
# each with a fresh configuration directory and one shared cache directory (the first start fills
# the graphics driver's shader cache, as the first start on a machine does), so both see the same
# load of the machine. Prints for each the median time from the start of the process until its
# page is on the screen and the median summed PSS of all its processes (the application and
# WebKit's web and network processes) once it shows, and TovrelKit's ratios to the bare web view
# (target: at most 1.1 for both), and the processor time each used until then.
#
# "On the screen" is polled with screenshots (see colours), so the figure carries the poll
# interval of about one screenshot as its resolution.
# Usage: desktop_start.sh path/to/tovrelkit
set -u
executable=$(realpath "${1:?usage: $0 path/to/tovrelkit}")
runs=${RUNS:-5}
work=$(mktemp -d /tmp/tovrel-bench-XXXXXX)

# One connection to the display held for the whole run. An X server without -noreset (xvfb-run's
# default) resets itself whenever its last client disconnects, and a client that connects during
# that reset is turned away: the next start right after a window closed then failed to open the
# display at random (TovrelKit fell back to serve mode, the bare web view ended), about one in
# six quick connections on a loaded machine. With this client always there, the server never
# resets.
xprop -root -spy > "$work/display-held" 2>&1 &
display_holder=$!
trap 'kill $display_holder 2>/dev/null; rm -rf "$work"' EXIT
# xprop prints the root window's properties once connected, or its error and ends.
until [ -s "$work/display-held" ] || ! kill -0 $display_holder 2>/dev/null; do sleep 0.05; done
kill -0 $display_holder 2>/dev/null || { echo "cannot connect to the display ${DISPLAY:-}"; exit 1; }

bare="$work/bare-webview"
cc -O2 "$(dirname "$0")/bare_webview.c" -o "$bare" $(pkg-config --cflags --libs webkit2gtk-4.1) ||
  { echo "cannot build the bare web view"; exit 1; }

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

# The processor time (user and system) the tree of $1 has used so far, in ms: less disturbed by
# the load of a busy machine than the time on the clock, and where it goes tells the application
# process from WebKit's.
cpu_ms() {
  local total=0
  for pid in $(tree "$1"); do
    local ticks
    ticks=$(awk '{print $14 + $15}' /proc/"$pid"/stat 2>/dev/null)
    total=$((total + ${ticks:-0}))
  done
  echo $((total * 1000 / $(getconf CLK_TCK)))
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# measure LABEL TITLE COMMAND...: one start of COMMAND, whose window is titled TITLE; sets
# window_ms, shown_ms, cpu_used_ms and resident_mib, and prints them.
measure() {
  local label=$1 title=$2
  shift 2
  local config="$work/config-$label-$run"
  [ "$(colours)" -lt 20 ] || { echo "the screen is not blank before the start of $label"; exit 1; }
  local start mapped shown pid deadline
  start=$(date +%s%N)
  TOVRELKIT_CONFIG="$config" XDG_CACHE_HOME="$work/cache" "$@" > /dev/null 2> "$work/$label-$run.err" &
  pid=$!
  deadline=$((SECONDS + 30))
  # The window on screen (before the page paints: the process and GTK, without WebKit's work).
  until xdotool search --onlyvisible --name "^$title\$" > /dev/null 2>&1; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 $pid 2>/dev/null; then
      echo "$label run $run: no window"; cat "$work/$label-$run.err"; kill $pid; exit 1
    fi
  done
  mapped=$(date +%s%N)
  until [ "$(colours)" -gt 20 ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 $pid 2>/dev/null; then
      echo "$label run $run: the page did not appear"; cat "$work/$label-$run.err"; kill $pid; exit 1
    fi
  done
  shown=$(date +%s%N)
  window_ms=$(( (mapped - start) / 1000000 ))
  shown_ms=$(( (shown - start) / 1000000 ))
  cpu_used_ms=$(cpu_ms $pid)
  resident_mib=$(( $(resident_kib $pid) / 1024 ))
  kill -TERM $pid
  wait $pid
  # The screen is blank again only once the window is gone.
  until [ "$(colours)" -lt 20 ]; do sleep 0.05; done
  echo "$label run $run: window after ${window_ms} ms, page after ${shown_ms} ms, ${cpu_used_ms} ms of processor time," \
    "${resident_mib} MiB"
}

bare_times=() bare_memory=() bare_cpu=() times=() windows=() memory=() cpu=()
for run in $(seq $runs); do
  measure bare 'Bare web view' "$bare"
  bare_times+=($shown_ms) bare_memory+=($resident_mib) bare_cpu+=($cpu_used_ms)
  measure tovrelkit TovrelKit "$executable"
  times+=($shown_ms) windows+=($window_ms) memory+=($resident_mib) cpu+=($cpu_used_ms)
done
bare_time=$(printf '%s\n' "${bare_times[@]}" | median)
bare_mib=$(printf '%s\n' "${bare_memory[@]}" | median)
time_median=$(printf '%s\n' "${times[@]}" | median)
memory_median=$(printf '%s\n' "${memory[@]}" | median)
window_median=$(printf '%s\n' "${windows[@]}" | median)
bare_cpu_median=$(printf '%s\n' "${bare_cpu[@]}" | median)
cpu_median=$(printf '%s\n' "${cpu[@]}" | median)
echo "bare web view: median ${bare_time} ms to its page (${bare_cpu_median} ms of processor time)," \
  "median ${bare_mib} MiB in all processes"
echo "desktop start: median ${window_median} ms to the window, ${time_median} ms to the start page" \
  "(${cpu_median} ms of processor time)," \
  "median ${memory_median} MiB in all processes"
awk -v t="$time_median" -v bt="$bare_time" -v m="$memory_median" -v bm="$bare_mib" -v c="$cpu_median" \
  -v bc="$bare_cpu_median" 'BEGIN {
  printf "ratio to the bare web view: start %.2f, memory %.2f (target: at most 1.1 each); processor time %.2f\n",
    t / bt, m / bm, c / bc }'
