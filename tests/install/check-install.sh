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
# The data files sit under the program's own prefix, where the programs look first.
[ -s "$root/share/qzRoruvIradadodUzidudiro/caldav-providers.ini" ] || fail "the CalDAV providers file is not installed"
[ -s "$root/share/qzRoruvIradadodUzidudiro/public-holidays.txt" ] || fail "the public holidays file is not installed"
# The sync commands run in roruv-sync beside it; roruv itself starts without libcurl.
[ -x "$root/bin/roruv-sync" ] || fail "roruv-sync is not in bin/"
! ldd "$root/bin/roruv" | grep -q libcurl || fail "roruv links libcurl"
# The sync fails (nothing listens there), so its message is kept before it is looked at: under
# pipefail the failing roruv would fail the pipe whatever grep found.
sync_answer=$("$root/bin/roruv" sync lunar 2020 2020 --url http://127.0.0.1:1/c/ 2>&1 || true)
grep -q '서버에 연결할 수 없습니다' <<<"$sync_answer" || fail "the installed roruv does not reach roruv-sync"
# The print commands run in roruv-print beside it, which loads Qt's GUI library; roruv loads no Qt.
[ -x "$root/bin/roruv-print" ] || fail "roruv-print is not in bin/"
! ldd "$root/bin/roruv" | grep -q libQt6 || fail "roruv links Qt"
"$root/bin/roruv" --data "$dest/SpecifiedData.dat" print month 2027-02 -o "$dest/month.pdf" >/dev/null \
  || fail "the installed roruv does not print through roruv-print"
[ "$(head -c 5 "$dest/month.pdf")" = "%PDF-" ] || fail "roruv print month wrote no PDF"

if [ "$window" = 1 ]; then
  [ -x "$root/bin/qzRoruvIradadodUzidudiro" ] || fail "the window is not in bin/"
  desktop=$root/share/applications/$id.desktop
  desktop-file-validate "$desktop" || fail "desktop entry"
  grep -qx 'Exec=qzRoruvIradadodUzidudiro' "$desktop" || fail "the entry does not start the window"
  grep -qx 'Categories=Office;Calendar;' "$desktop" || fail "categories"
  lexgrog "$root/share/man/man1/qzRoruvIradadodUzidudiro.1.gz" | grep -q 'qzRoruvIradadodUzidudiro - ' \
    || fail "the window has no manual page man can read"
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
# The helpers on the path have their own pages, each pointing to roruv's.
for helper in roruv-sync roruv-print; do
  lexgrog "$root/share/man/man1/$helper.1.gz" | grep -q "$helper - " \
    || fail "$helper has no manual page man can read"
done
text=$(zcat "$man" | preconv | groff -man -Tutf8 2>/dev/null | col -b)
for word in 'EXIT STATUS' XDG_DATA_HOME SpecifiedData.dat RORUV_CALDAV_PASSWORD .netrc \
    'created N, updated N, deleted N, unchanged N'; do
  grep -q -- "$word" <<<"$text" || fail "the manual page does not mention $word"
done

# The licence, where Debian keeps it, in the machine-readable copyright format.
copyright=$root/share/doc/qzroruviradadoduzidudiro/copyright
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" \
  && grep -q '^License: MIT' "$copyright" || fail "no MIT copyright file in doc/"

# The sample systemd user units for roruv remind, where Debian keeps a package's examples.
examples=$root/share/doc/qzroruviradadoduzidudiro/examples
grep -qx 'Persistent=true' "$examples/roruv-remind.timer" || fail "no sample timer for roruv remind"
grep -qx 'ExecStart=roruv remind' "$examples/roruv-remind.service" || fail "no sample service for roruv remind"

completion=$root/share/bash-completion/completions/roruv
bash -n "$completion" || fail "bash completion"

# Every command and option that the installed roruv's usage names is in the manual page and is
# offered by the completion. The completion runs with bash-completion's two helpers stood in.
complete_words() { # WORDS...: what the completion offers after them
  bash -c '
    _init_completion() { words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD
      cur=${words[cword]}; prev=${words[cword-1]}; }
    _filedir() { :; }
    source "$1"; shift
    COMP_WORDS=(roruv "$@"); COMP_CWORD=$(($# ))
    _roruv; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
usage=$("$root/bin/roruv" --help)
commands=0
while read -r line; do
  [[ $line == "roruv "* && $line != *"--version"* ]] || continue
  read -ra parts <<<"${line#roruv }"
  name=() options=()
  for part in "${parts[@]}"; do
    if [[ $part == "["-* ]]; then options+=("${part#[}"); options[-1]=${options[-1]%]}
    elif [[ $part =~ ^[a-z] && ${#options[@]} -eq 0 && ! $part =~ [A-Z] ]]; then name+=("$part")
    fi
  done
  commands=$((commands + 1))
  grep -q -- "${name[*]}" <<<"$text" || fail "the manual page does not mention ${name[*]}"
  for ((k = 0; k < ${#name[@]}; k++)); do # each word, from its first letter
    offered=" $(complete_words "${name[@]:0:k}" "${name[k]:0:1}" | tr '\n' ' ')"
    [[ $offered == *" ${name[k]} "* ]] || fail "the completion does not offer ${name[*]}"
  done
  offered=" $(complete_words "${name[@]}" - | tr '\n' ' ')"
  for option in "${options[@]}"; do
    grep -q -- "$option" <<<"$text" || fail "the manual page does not mention $option"
    [[ $offered == *" $option "* ]] || fail "the completion does not offer $option after ${name[*]}"
  done
done <<<"$usage"
[ "$commands" -ge 10 ] || fail "roruv --help named only $commands commands"
echo "installed and checked: $(cd "$dest" && find . -type f | wc -l) files"
