#!/usr/bin/env bash
# Prints the seconds that ctest measured for the test entries of a build tree, in the form of
# cmake/TestCosts.txt: "<seconds> <entry>", the costliest first; entries under a second are left out
# (they keep their default cost).
# Usage: scripts/test-costs.sh [build tree] > cmake/TestCosts.txt   (default build/asan)
set -euo pipefail
data="${1:-build/asan}/Testing/Temporary/CTestCostData.txt"
echo "# <seconds> <test entry>, from scripts/test-costs.sh: the order of a first test run."
# Lines are "<entry> <runs> <seconds>"; failed entries follow the line "---".
awk '/^---/ { exit }
  NF >= 3 { cost = $NF; $NF = ""; $(NF - 1) = ""; sub(/ +$/, ""); if (cost >= 1) printf "%.1f %s\n", cost, $0 }' "$data" |
  sort -rn
