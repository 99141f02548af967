#!/usr/bin/env bash
# Prints the seconds that ctest measured for the test entries of a build tree, in the form of
# cmake/TestCosts.txt: "<seconds> <entry>", the costliest first; entries under a second are left out
# (they keep their default cost), and so are entries of earlier runs that the tree no longer lists.
# Usage: scripts/test-costs.sh [build tree] > cmake/TestCosts.txt   (default build/asan)
set -euo pipefail
tree="${1:-build/asan}"
data="$tree/Testing/Temporary/CTestCostData.txt"
listed=$(mktemp)
trap 'rm -f "$listed"' EXIT
(cd "$tree" && ctest -N) | sed -n 's/^ *Test *#[0-9]*: //p' > "$listed"
echo "# <seconds> <test entry>, from scripts/test-costs.sh: the order of a first test run."
# Lines are "<entry> <runs> <seconds>"; failed entries follow the line "---".
awk 'FNR == NR { listed[$0] = 1; next }
  /^---/ { exit }
  NF >= 3 { cost = $NF; $NF = ""; $(NF - 1) = ""; sub(/ +$/, "");
    if (cost >= 1 && ($0 in listed) && !seen[$0]++) printf "%.1f %s\n", cost, $0 }' "$listed" "$data" |
  sort -rn
