#!/usr/bin/env bash
# Installs, from Debian's packages, everything needed to build, test and run the tool.
# Skips what is installed; refreshes the package lists only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config          # build
  qt6-base-dev qt6-base-dev-tools            # windows and dialogs (Qt 6 Widgets, uic)
  libfmt-dev                                 # message formatting
  libsimpleini-dev                           # INI files
  libgtest-dev libgmock-dev                  # tests
  libbenchmark-dev                           # benchmarks
  libical-dev                                # a real calendar parser for tests
  fonts-nanum                                # legible Korean in the window
  xvfb xauth                                 # a display for screenshots
  clang libclang-rt-14-dev                   # sanitizers and fuzzing
  libc-bin                                   # iconv for encoding fixtures
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
