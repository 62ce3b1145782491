#!/usr/bin/env bash
# Configures and builds one build tree: gcc (default, warnings as errors),
# asan (clang with AddressSanitizer, UBSan and the fuzz targets) or release (benchmarks).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-gcc}
dir="$top/build/$kind"
case "$kind" in
gcc) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DVQ5_WERROR=ON) ;;
asan) args=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVQ5_SANITIZE=ON -DVQ5_FUZZ=ON -DVQ5_WERROR=ON) ;;
release) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++) ;;
*) echo "usage: $0 [gcc|asan|release]" >&2; exit 2 ;;
esac
# A developer's machine with ccache keeps object files across trees and clean clones.
# The test programs' precompiled header is cached too when ccache may ignore its time stamps.
if command -v ccache >/dev/null; then
    args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_SLOPPINESS=pch_defines,time_macros
fi
cmake -S "$top" -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" -j2
