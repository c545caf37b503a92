#!/bin/sh
# The Debian package installed on this machine: `tovrelkit run` of the sample notebook through
# /usr/bin/tovrelkit (its Go cell through the helper in /usr/lib/tovrelkit), the desktop entry
# checked by desktop-file-validate, the .tovrel type known to the shared-MIME database and tied
# to the entry; then the package is removed again, also when a check failed. Installing needs
# root: without it the test says so and is skipped.
#
#   tests/packaging/package_test.sh PACKAGE.deb
set -u
deb=$1
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" != 0 ]; then
  echo "package_test: SKIPPED: installing $deb needs root (dpkg -i)"
  exit 0
fi
if dpkg-query -W -f='${Status}' tovrelkit 2>/dev/null | grep -q 'install ok installed'; then
  echo "package_test: tovrelkit is installed on this machine already; not touching it" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tovrelkit-package-test.XXXXXX")
cleanup() {
  dpkg -r tovrelkit >/dev/null 2>&1 || echo "package_test: dpkg -r tovrelkit failed" >&2
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; echo "FAIL: dpkg -i $deb" >&2; exit 1; }

for file in /usr/bin/tovrelkit /usr/lib/tovrelkit/tovrelkit-helper /usr/share/applications/tovrelkit.desktop \
  /usr/share/mime/packages/tovrelkit.xml /usr/share/icons/hicolor/scalable/apps/tovrelkit.svg \
  /usr/share/icons/hicolor/48x48/apps/tovrelkit.png /usr/share/doc/tovrelkit/copyright; do
  [ -e "$file" ] || fail "the package did not install $file"
done

# The installed executable with nothing of the build tree around: no helper named by the
# environment, a configuration and cache of its own, no display.
(
  unset TOVRELKIT_HELPER DISPLAY WAYLAND_DISPLAY
  cd "$work" && TOVRELKIT_CONFIG="$work/config" XDG_CACHE_HOME="$work/cache" \
    /usr/bin/tovrelkit run "$here/run/sample.tovrel" >"$work/run.out" 2>&1
) || fail "/usr/bin/tovrelkit run sample.tovrel exited with $?: $(cat "$work/run.out")"
grep -qF "pupil Ada" "$work/run.out" || fail "the Go cell did not run through the installed helper: $(cat "$work/run.out")"
grep -qF "3 cells ok · 0 failed · 1 skipped" "$work/run.out" || fail "run output: $(cat "$work/run.out")"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/tovrelkit.desktop >"$work/validate.out" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/validate.out")"
else
  fail "desktop-file-validate is missing (make deps installs desktop-file-utils)"
fi

# The caches the double-click goes through, refreshed by the triggers of shared-mime-info and
# desktop-file-utils when they are installed.
if [ -f /usr/share/mime/globs2 ] && command -v update-mime-database >/dev/null; then
  grep -q ':application/x-tovrel:\*\.tovrel$' /usr/share/mime/globs2 ||
    fail "the shared-MIME database does not map *.tovrel to application/x-tovrel"
fi
if command -v update-desktop-database >/dev/null; then
  grep -q '^application/x-tovrel=.*tovrelkit\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database does not offer tovrelkit.desktop for application/x-tovrel"
fi

if [ "$failures" -ne 0 ]; then
  echo "package_test: $failures failure(s)" >&2
  exit 1
fi
echo "package_test: the installed package runs notebooks and opens .tovrel files"
