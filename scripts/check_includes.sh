#!/bin/sh
# Layering check: src/core includes only core, src/app only core and app (the service owns the
# interfaces its hosts implement, so it never reaches into a shell). Prints every include that
# breaks the rule and exits 1; exits 0 when the tree keeps to it.
set -eu
cd "$(dirname "$0")/.."

# check DIR ALLOWED_PATTERN: every project include ("...") of the files under DIR must name a
# header whose path matches ALLOWED_PATTERN.
check() {
  dir=$1 allowed=$2
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" --include='*.h' --include='*.cc' |
    grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)" || true
}

violations=$(check src/core 'core/'; check src/app 'core/|app/')
if [ -n "$violations" ]; then
  echo "include check: these includes cross a layer (src/core may include only core/, src/app only core/ and app/):" >&2
  echo "$violations" >&2
  exit 1
fi
echo "include check: src/core and src/app keep to their layers"
