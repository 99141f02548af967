#!/usr/bin/env bash
# Times what CI does on a two-core machine: a clean clone of HEAD, the sanitizer build and every test,
# restricted to two processors. Prints the wall time of the build and of the tests, and the ten slowest
# tests. CCACHE_DISABLE=1 in the environment times a build that reuses nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vellicor-ci-time.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$top" "$work/vellicor"
# The clone finds the corpus where a checkout beside shared/ would.
[ -d "$top/../shared" ] && ln -s "$(cd "$top/../shared" && pwd)" "$work/shared"
cd "$work/vellicor"
bash scripts/install-deps.sh
run() { taskset -c 0,1 make --no-print-directory "$@" JOBS=2; }
start=$(date +%s)
run test-build > "$work/build.log" 2>&1 || { tail -50 "$work/build.log"; exit 1; }
built=$(date +%s)
status=0
run test-run > "$work/test.log" 2>&1 || status=$?
done=$(date +%s)
tail -3 "$work/test.log"
echo "build: $((built - start)) s"
echo "tests: $((done - built)) s"
echo "total: $((done - start)) s"
echo "slowest tests:"
grep -E '^ *[0-9]+/[0-9]+ Test +#' "$work/test.log" | sed -E 's/.* Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
  sort -rn | head -10
exit $status
