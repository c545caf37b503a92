#!/bin/bash
# Whether the desktop window answers while a web cell spins, under a display (run it in Xvfb as
# make bench runs desktop_start.sh). Each round starts the application with a fresh
# configuration directory on a document whose one cell is `while (true) {}`, waits for its
# window, then opens the Document menu (a click on it in the menu bar) twice: once while nothing
# runs (the reference), and once after Run all has started the endless loop. Each time it measures from the
# key press until the menu is on the screen (the pixels under the menu bar change), so the figure
# is what the user waits for. Prints each round and the medians; the target is under 1 s while the
# loop runs. A window that does not answer within LIMIT seconds (default 10) counts as LIMIT.
# Usage: page_freeze.sh path/to/tovrelkit   (RUNS=n rounds, default 3)
set -u
executable=$(realpath "${1:?usage: $0 path/to/tovrelkit}")
runs=${RUNS:-3}
limit_ms=$(( ${LIMIT:-10} * 1000 ))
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

# The Document menu stands 208 px right of the window's left edge, in the middle of the 46 px top
# bar; its list drops down under it.
menu_x() { echo $((X + 208)); }
area_sum() { import -silent -window root -crop "300x200+$((X + 160))+$((Y + 60))" rgb:- 2> /dev/null | md5sum; }

# Clicks the menu, waits until the area under it changes, closes it again; prints the wait in ms.
menu_wait() {
  local before start now
  # The area must be still first (nothing animating there), so that a change is the menu.
  before=$(area_sum)
  for _ in $(seq 20); do
    sleep 0.1
    now=$(area_sum)
    [ "$now" = "$before" ] && break
    before=$now
  done
  start=$(now_ms)
  xdotool mousemove "$(menu_x)" $((Y + 23)) click 1
  while [ "$(area_sum)" = "$before" ]; do
    if [ $(( $(now_ms) - start )) -ge "$limit_ms" ]; then echo "$limit_ms"; return; fi
  done
  echo $(( $(now_ms) - start ))
  xdotool mousemove "$(menu_x)" $((Y + 23)) click 1
  sleep 0.5
}

idle=()
spinning=()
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
  window=$(head -n 1 <<< "$window")
  # The title comes with the document; give the page a moment to finish showing it.
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  idle+=("$(menu_wait)")
  # Run all stands 245 px left of the window's right edge, in the middle of the 46 px top bar.
  xdotool mousemove $((X + WIDTH - 245)) $((Y + 23)) click 1
  # Give the loop time to take hold of its process.
  sleep 1
  spinning+=("$(menu_wait)")
  echo "run $run: the menu after ${idle[-1]} ms at rest, ${spinning[-1]} ms while a cell spins"
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  pid=
done
rest=$(printf '%s\n' "${idle[@]}" | median)
spin=$(printf '%s\n' "${spinning[@]}" | median)
echo "menu while a cell spins: median $spin ms (target under 1000 ms); at rest: median $rest ms;" \
  "ratio $(awk -v a="$spin" -v b="$rest" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')"
