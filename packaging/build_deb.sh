#!/bin/sh
# Builds the Debian package of TovrelKit from built executables:
#
#   packaging/build_deb.sh TOVRELKIT HELPER OUTPUT.deb
#
# Layout: /usr/bin/tovrelkit, the Go helper as /usr/lib/tovrelkit/tovrelkit-helper (where the
# executable looks when it is not beside it), the desktop entry, the hicolor icons and the
# shared-MIME definition of .tovrel from data/, the copyright and changelog under
# /usr/share/doc/tovrelkit. Debian's shared-mime-info, desktop-file-utils and hicolor-icon-theme
# refresh their caches through dpkg triggers on these folders, so a double-click on a notebook
# opens it after installation without any script of ours. The manual page is packaging/tovrelkit.1.
# Depends comes from dpkg-shlibdeps.
set -eu

if [ $# -ne 3 ]; then
  echo "usage: $0 TOVRELKIT HELPER OUTPUT.deb" >&2
  exit 2
fi
executable=$1 helper=$2 output=$3
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/.*kAppVersion = "\([^"]*\)";.*/\1/p' "$source_dir/src/app/notebook/notebook.h")
architecture=$(dpkg --print-architecture)
# The maintainer: PACKAGE_MAINTAINER ("Name <address>"), else the author of the last commit.
maintainer=${PACKAGE_MAINTAINER:-$(git -C "$source_dir" log -1 --format='%an <%ae>' 2>/dev/null)}
[ -n "$maintainer" ] || { echo "build_deb: set PACKAGE_MAINTAINER to \"Name <address>\"" >&2; exit 1; }
[ -n "$version" ] || { echo "build_deb: no version found in src/app/notebook/notebook.h" >&2; exit 1; }
for file in "$executable" "$helper"; do
  [ -x "$file" ] || { echo "build_deb: $file is not a built executable" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tovrelkit-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
umask 022

install -d "$root/usr/bin" "$root/usr/lib/tovrelkit" "$root/usr/share/applications" \
  "$root/usr/share/mime/packages" "$root/usr/share/doc/tovrelkit" "$root/usr/share/lintian/overrides" \
  "$root/DEBIAN"
install -m 755 "$executable" "$root/usr/bin/tovrelkit"
install -m 755 "$helper" "$root/usr/lib/tovrelkit/tovrelkit-helper"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/tovrelkit"
# The Go helper keeps its notes (the Go build id among them).
strip --strip-unneeded "$root/usr/lib/tovrelkit/tovrelkit-helper"
install -m 644 "$source_dir/packaging/lintian-overrides" "$root/usr/share/lintian/overrides/tovrelkit"
install -m 644 "$source_dir/data/tovrelkit.desktop" "$root/usr/share/applications/tovrelkit.desktop"
install -m 644 "$source_dir/data/tovrelkit.xml" "$root/usr/share/mime/packages/tovrelkit.xml"
(cd "$source_dir/data/icons" && find hicolor -type f) | while read -r icon; do
  install -D -m 644 "$source_dir/data/icons/$icon" "$root/usr/share/icons/$icon"
done
install -m 644 "$source_dir/packaging/copyright" "$root/usr/share/doc/tovrelkit/copyright"
install -d "$root/usr/share/man/man1"
sed "s/@VERSION@/$version/" "$source_dir/packaging/tovrelkit.1" | gzip -9n >"$root/usr/share/man/man1/tovrelkit.1.gz"
chmod 644 "$root/usr/share/man/man1/tovrelkit.1.gz"
# The changelog's date is the last commit's (or now outside a git tree), so a rebuild of the
# same tree gives the same package.
date=$(git -C "$source_dir" log -1 --format=%cD 2>/dev/null || date -R)
cat >"$work/changelog" <<CHANGES
tovrelkit ($version) unstable; urgency=medium

  * Release $version.

 -- $maintainer  $date
CHANGES
gzip -9n <"$work/changelog" >"$root/usr/share/doc/tovrelkit/changelog.gz"
chmod 644 "$root/usr/share/doc/tovrelkit/changelog.gz"

# dpkg-shlibdeps reads the package's name from debian/control in the folder it runs in.
mkdir -p "$work/debian"
printf 'Source: tovrelkit\n\nPackage: tovrelkit\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e root/usr/bin/tovrelkit 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "build_deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" -e "s/@INSTALLED_SIZE@/$installed_size/" \
  -e "s|@MAINTAINER@|$maintainer|" -e "s|@DEPENDS@|$depends|" \
  "$source_dir/packaging/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$(dirname "$output")"
dpkg-deb --root-owner-group -Zxz --build "$root" "$output" >/dev/null
echo "build_deb: $output (version $version, Depends: $depends)"
