#!/usr/bin/env bash
# The long run of the kill test: a station changing an indexed table is killed (SIGKILL) at
# random moments, 1,000 times by default, while another works on and a third reads; after each
# kill the next station's change must leave the index in agreement with the table. Not run in
# CI (the multiproc test there makes a few dozen kills). Usage: bench/ntx_kills.sh [KILLS]
# from a built tree (scripts/build.sh gcc).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
test_program="$top/build/gcc/tests/platform/table/platform_table_ntx_journal_multiproc_test"
if [[ ! -x "$test_program" ]]; then
    echo "build the gcc tree first (scripts/build.sh gcc)" >&2
    exit 2
fi
VQ5_KILLS=${1:-1000} exec "$test_program"
