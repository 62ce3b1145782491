#!/usr/bin/env bash
# The README's main command: installs what is missing, builds the program and starts it at
# a station in a demo data directory (a fresh temporary one unless a folder is given).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-packages.sh"
"$top/scripts/build.sh" gcc
bin="$top/build/gcc/src/cli"
dir=${1:-$(mktemp -d -t vq5-demo.XXXXXX)}
mkdir -p "$dir"
if [ -x "$bin/vq5_demo" ] && [ ! -e "$dir/firma.dbf" ]; then
    "$bin/vq5_demo" "$dir"
fi
# The stations start the program lying in their data directory; a link does the same here.
ln -sf "$bin/vq5_tel" "$dir/vq5_tel"
echo "Data directory: $dir"
cd "$dir"
exec ./vq5_tel
