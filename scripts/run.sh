#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [ -x build/bin/qzRoruvIradadodUzidudiro ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/qzRoruvIradadodUzidudiro
  fi
  echo "No display to show the window on; here is the command-line tool instead." >&2
fi
exec build/bin/roruv --help
