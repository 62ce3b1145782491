#!/usr/bin/env bash
# The README's test command: installs what is missing, builds both trees and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh" gcc
(cd "$top/build/gcc" && ctest --output-on-failure -j2)
"$top/scripts/build.sh" asan
(cd "$top/build/asan" && ctest --output-on-failure -j2 -L 'unit|multiproc|fuzz')
