#!/usr/bin/env bash
# The long run of the maintenance-run kill test: the maintenance run on a demo directory in older
# layouts is killed at N random moments (default 200); after each kill the next start must
# recover every record, every index and the company's period. Prints the seed, so that a
# failing series can be repeated with VQ5_KILL_SEED. Usage: bench/maintenance_kills.sh [N]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" gcc >/dev/null
test="$top/build/gcc/tests/cli/demo/cli_demo_maintenance_kill_e2e_test"
start=$(date +%s)
VQ5_KILLS=${1:-200} "$test" --gtest_brief=1
echo "kills: ${1:-200}, seconds: $(( $(date +%s) - start ))"
