#!/usr/bin/env bash
# Makes the Debian package: sets up this machine, builds in Release in build-package/, and writes
# exactly one .deb into dist/. Its path is the last line printed.
#   sudo apt-get install ./dist/<file>.deb     installs it;  sudo apt-get remove <name>  removes it
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRORUV_BUILD_TESTS=OFF -DRORUV_BUILD_BENCH=OFF
cmake --build build-package
rm -rf build-package/package
(cd build-package && cpack -G DEB)
debs=(build-package/package/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "expected one package, found: ${debs[*]}" >&2
  exit 1
fi
mkdir -p dist
rm -f dist/*.deb
cp "${debs[0]}" dist/
echo "dist/$(basename "${debs[0]}")"
