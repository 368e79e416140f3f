#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as `cmake --install` does for a user or a
# package, and checks what landed there with the tools distributions use: the desktop entry
# (desktop-file-validate), the AppStream metainfo (appstreamcli validate --no-net), the manual
# page (man's own parser, groff warnings), the icon sizes and the bash completion.
# usage: check-install.sh BUILD_DIR APP_ID WITH_WINDOW(0|1)
set -euo pipefail
build=$1 id=$2 window=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -x "$root/bin/roruv" ] || fail "roruv is not in bin/"
"$root/bin/roruv" --version | grep -q '^roruv ' || fail "the installed roruv does not run"

if [ "$window" = 1 ]; then
  [ -x "$root/bin/qzRoruvIradadodUzidudiro" ] || fail "the window is not in bin/"
  desktop=$root/share/applications/$id.desktop
  desktop-file-validate "$desktop" || fail "desktop entry"
  grep -qx 'Exec=qzRoruvIradadodUzidudiro' "$desktop" || fail "the entry does not start the window"
  grep -qx 'Categories=Office;Calendar;' "$desktop" || fail "categories"
  for key in 'Name\[ko\]' 'Comment\[ko\]' Name Comment; do
    grep -q "^$key=" "$desktop" || fail "the entry has no $key"
  done
fi

metainfo=$root/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"

icons=$root/share/icons/hicolor
[ -f "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$id.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon"
done

man=$root/share/man/man1/roruv.1.gz
[ -f "$man" ] || fail "no manual page"
lexgrog "$man" | grep -q 'roruv - ' || fail "the manual page has no NAME line man can read"
warnings=$(zcat "$man" | preconv | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
text=$(zcat "$man" | preconv | groff -man -Tutf8 2>/dev/null | col -b)
for word in to-solar to-lunar lunar-ics anniversary-ics 'anniversary path' --data --mode \
    'EXIT STATUS' XDG_DATA_HOME SpecifiedData.dat; do
  grep -q -- "$word" <<<"$text" || fail "the manual page does not mention $word"
done

completion=$root/share/bash-completion/completions/roruv
bash -n "$completion" || fail "bash completion"
echo "installed and checked: $(cd "$dest" && find . -type f | wc -l) files"
