#!/usr/bin/env bash
# Installs, from Debian's packages, everything needed to build, test and run the tool.
# Skips what is installed; refreshes the package lists only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config          # build
  ccache                                     # a later build recompiles only what changed
  qt6-base-dev qt6-base-dev-tools            # windows and dialogs (Qt 6 Widgets, uic)
  libfmt-dev                                 # message formatting
  libsimpleini-dev                           # INI files
  libgtest-dev libgmock-dev                  # tests
  libbenchmark-dev                           # benchmarks
  libical-dev                                # a real calendar parser for tests
  fonts-nanum                                # legible Korean in the window
  xvfb xauth                                 # a display for screenshots
  dbus-daemon x11-utils                      # the tray's tests: a private session bus, the windows shown (xwininfo)
  clang libclang-rt-14-dev                   # sanitizers and fuzzing
  libc-bin                                   # iconv for encoding fixtures
  locales                                    # a Korean code-page locale for the typed-text tests
  qt6-translations-l10n                      # Qt's own buttons and dialogs in Korean (qtbase_ko)
  qt6-svg-dev                                # the program's icon drawn from its SVG
  liberfa-dev                                # the sun's position for the 24 solar terms
  libcli11-dev                               # the command line: subcommands and per-command help
  libcurl4-openssl-dev libpugixml-dev        # CalDAV sync: HTTP(S) and the WebDAV answers
  qtkeychain-qt6-dev                         # sync passwords in the desktop's keyring
  radicale                                   # a real CalDAV server for the sync tests
  xandikos                                   # a second one, behind the tests' login proxy
  poppler-utils                              # the printed PDFs read back in tests (pdftotext, pdfinfo, pdffonts, pdftoppm)
  libpsl-dev                                 # registrable domains, for where a login may go
  openbox                                    # a window manager for screenshots
  scdoc librsvg2-bin                         # the manual page and the icon's PNG sizes
  dpkg-dev file fakeroot                     # the Debian package (dpkg-shlibdeps)
  lintian desktop-file-utils appstream       # the checks distributions run on a package
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A terminal in the Korean code page and one in UTF-8: the tests type texts under both.
korean_locales=("ko_KR.EUC-KR EUC-KR" "ko_KR.UTF-8 UTF-8")
generate=0
for entry in "${korean_locales[@]}"; do
  if ! grep -qx "$entry" /etc/locale.gen; then
    echo "$entry" | $SUDO tee -a /etc/locale.gen >/dev/null
    generate=1
  fi
done
if [ "$generate" -eq 1 ] || ! locale -a | grep -qi '^ko_KR\.euckr$'; then
  $SUDO locale-gen
fi
