#!/bin/bash
# How long the desktop window stands frozen before the page watchdog asks whether to restart the
# page, under a display (run it in Xvfb as make bench runs desktop_start.sh). Each round starts
# the application with a fresh configuration directory on a document whose one cell is
# `while (true) {}`, waits for its window, clicks Run all in the top bar and measures the time
# from the click until the watchdog's question is on the screen (a second visible window of
# the process). The figure includes the run's preparation before the loop starts (a few tens of
# milliseconds), so it is the upper bound of the time the window is frozen without an answer.
# Prints each round and the median.
# Usage: page_freeze.sh path/to/tovrelkit   (RUNS=n rounds, default 3)
set -u
executable=$(realpath "${1:?usage: $0 path/to/tovrelkit}")
runs=${RUNS:-3}
work=$(mktemp -d /tmp/tovrel-freeze-XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

document="$work/spin.tovrel"
printf '# Spin\n\n```js\nwhile (true) {}\n```\n' > "$document"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

waits=()
for run in $(seq "$runs"); do
  TOVRELKIT_CONFIG="$work/config-$run" XDG_CACHE_HOME="$work/cache" "$executable" "$document" \
    > /dev/null 2> "$work/$run.err" &
  pid=$!
  deadline=$((SECONDS + 60))
  window=
  until window=$(xdotool search --onlyvisible --name '^spin\.tovrel — TovrelKit$' 2> /dev/null); do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$pid" 2> /dev/null; then
      echo "run $run: the document did not come up"; cat "$work/$run.err"; exit 1
    fi
    sleep 0.1
  done
  # The title comes with the document; give the page a moment to finish showing it.
  sleep 2
  # Run all stands 245 px left of the window's right edge, in the middle of the 46 px top bar.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  start=$(now_ms)
  xdotool mousemove $((X + WIDTH - 245)) $((Y + 23)) click 1
  until [ "$(xdotool search --onlyvisible --pid "$pid" 2> /dev/null | wc -l)" -gt 1 ]; do
    if [ $SECONDS -ge $deadline ] || ! kill -0 "$pid" 2> /dev/null; then
      echo "run $run: no question within the limit"; cat "$work/$run.err"; exit 1
    fi
    sleep 0.02
  done
  asked=$(now_ms)
  waits+=($((asked - start)))
  echo "run $run: the question after $((asked - start)) ms"
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  pid=
done
echo "frozen page: median $(printf '%s\n' "${waits[@]}" | median) ms from Run all to the question"
