#!/bin/bash
# The desktop executable from outside, under a display (make test-desktop runs it in Xvfb):
#   - the window opens and shows the start page (a screenshot that is not blank);
#   - a second start hands over (a relative path, an option and an absolute path, in order) and
#     exits 0, to a desktop instance and to a serve-mode instance;
#   - SIGTERM ends the desktop instance with status 0;
#   - the file association under a temporary XDG_DATA_HOME: register, status, a copy of the
#     executable elsewhere reports "other", remove twice.
# Usage: desktop_process_test.sh path/to/tovrelkit
set -u
executable=$(realpath "${1:?usage: $0 path/to/tovrelkit}")
work=$(mktemp -d /tmp/tovrel-desktop-XXXXXX)
failures=0
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check NAME ACTUAL EXPECTED
  if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: got [$2], expected [$3]"; failures=$((failures + 1)); fi
}

# Polls a command until it succeeds, at most $1 seconds.
wait_for() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}

# Starts a serve-mode instance (config dir $1, extra env after) and sets $port.
start_serve() {
  local config=$1; shift
  env TOVRELKIT_CONFIG="$config" TOVRELKIT_TOKEN=desktop-test "$@" "$executable" --serve --no-open --port 0 \
    > "$config.out" 2> "$config.err" &
  pids+=($!)
  wait_for 15 grep -q "serving on" "$config.out" || { echo "FAIL serve mode did not start"; cat "$config.err"; exit 1; }
  port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$config.out" | head -1)
}

call() {  # call PORT METHOD → the JSON answer
  curl -s -X POST "http://127.0.0.1:$1/api/call" -H "Authorization: Bearer desktop-test" \
    -H "Content-Type: application/json" -d "{\"method\": \"$2\", \"args\": []}"
}

colours_on_screen() {  # the number of distinct colours of the screen
  import -window root "$work/screen.png" 2>/dev/null && identify -format '%k' "$work/screen.png"
}

# --- the window shows the start page ------------------------------------------------------
desktop_config="$work/desktop-config"
TOVRELKIT_CONFIG="$desktop_config" "$executable" > "$work/desktop.out" 2> "$work/desktop.err" &
desktop=$!
pids+=($desktop)
if wait_for 20 xdotool search --onlyvisible --name '^TovrelKit$' > /dev/null; then echo "ok   the window opens"; else
  echo "FAIL no window named TovrelKit"; failures=$((failures + 1)); fi
# A blank or background-only screen has a handful of colours; the start page's text, icons and
# cards have hundreds.
page_painted() { [ "$(colours_on_screen)" -gt 100 ]; }
if wait_for 20 page_painted; then echo "ok   the start page is shown ($(colours_on_screen) colours)"; else
  echo "FAIL the screen stays blank ($(colours_on_screen) colours)"; failures=$((failures + 1)); fi

# --- a second start hands over to the desktop instance --------------------------------------
mkdir -p "$work/d"
(cd "$work/d" && TOVRELKIT_CONFIG="$desktop_config" timeout 20 "$executable" note.tovrel)
check "a second start beside the window exits 0" "$?" "0"
check "one window only" "$(xdotool search --onlyvisible --name '^TovrelKit' | wc -l)" "1"
kill -0 "$desktop" 2>/dev/null
check "the first instance runs on" "$?" "0"

# --- SIGTERM ends the window's process cleanly and frees the configuration directory ---------
kill -TERM "$desktop"
wait "$desktop"
check "SIGTERM ends the desktop instance with status 0" "$?" "0"
[ ! -e "$desktop_config/instance.sock" ]
check "its instance socket is gone" "$?" "0"

# --- a second start hands over to a serve-mode instance, paths in order ------------------------
serve_config="$work/serve-config"
start_serve "$serve_config"
(cd "$work/d" && TOVRELKIT_CONFIG="$serve_config" timeout 20 "$executable" a.md -x /abs/b.tovrel)
check "a second start beside serve mode exits 0" "$?" "0"
check "the paths are queued in order" "$(call "$port" TakeOpenRequests)" "{\"result\":[\"$work/d/a.md\",\"/abs/b.tovrel\"]}"
check "the queue is empty afterwards" "$(call "$port" TakeOpenRequests)" '{"result":[]}'

# --- the file association under a temporary data home -------------------------------------
data="$work/data"
mkdir -p "$data"
start_serve "$work/assoc-config" XDG_DATA_HOME="$data"
first=$port
check "not registered at first" "$(call "$first" AssociationStatus)" '{"result":{"other":false,"registered":false,"supported":true}}'
check "register" "$(call "$first" RegisterFileAssociation)" '{"result":null}'
check "registered" "$(call "$first" AssociationStatus)" '{"result":{"other":false,"registered":true,"supported":true}}'
exec_line=$(grep '^Exec=' "$data/applications/tovrelkit.desktop")
check "the entry starts this executable" "$exec_line" "Exec=\"$executable\" %f"
grep -q 'glob pattern="\*.tovrel"' "$data/mime/packages/tovrelkit.xml"
check "the MIME package declares *.tovrel" "$?" "0"

mkdir -p "$work/copy"
cp "$executable" "$work/copy/tovrelkit"
saved=$executable
executable="$work/copy/tovrelkit"
start_serve "$work/copy-config" XDG_DATA_HOME="$data"
executable=$saved
check "a copy elsewhere reports other" "$(call "$port" AssociationStatus)" '{"result":{"other":true,"registered":false,"supported":true}}'

check "remove" "$(call "$first" RemoveFileAssociation)" '{"result":null}'
check "remove again" "$(call "$first" RemoveFileAssociation)" '{"result":null}'
check "not registered after removal" "$(call "$first" AssociationStatus)" '{"result":{"other":false,"registered":false,"supported":true}}'
[ ! -e "$data/applications/tovrelkit.desktop" ]
check "the entry is gone" "$?" "0"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed; the desktop instance said:"; cat "$work/desktop.err"
  exit 1
fi
echo "all checks passed"
