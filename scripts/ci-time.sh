#!/usr/bin/env bash
# Times what CI does on a two-core machine: a clean clone of HEAD, the sanitizer build and every test,
# restricted to two processors. Prints the wall time and the processor time (user + system) of the
# build and of the tests, and the ten slowest tests. By default the clone gets empty caches (ccache and
# the reference tools' answers), so the figures are those of a first CI run; with --warm it uses the
# user's caches, as a CI run does on a machine where a build and `make test` ran before. The clone has
# no corpus; with --corpus it finds the corpus beside the source tree, as CI's clone does.
# Usage: scripts/ci-time.sh [--warm] [--corpus] [processors]
#   (default "0,1"; logs stay in the printed folder on failure)
set -euo pipefail
warm=0
corpus=0
while [ $# -gt 0 ]; do
  case "$1" in
    --warm) warm=1; shift ;;
    --corpus) corpus=1; shift ;;
    *) break ;;
  esac
done
cpus=${1:-0,1}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vellicor-ci-time.XXXXXX")
git clone -q "$top" "$work/vellicor"
unset VELLICOR_CORPUS
# With --corpus the clone finds it where a checkout beside shared/ would.
[ "$corpus" -eq 1 ] && [ -d "$top/../shared" ] && ln -s "$(cd "$top/../shared" && pwd)" "$work/shared"
if [ "$warm" -eq 0 ]; then
  export XDG_CACHE_HOME="$work/cache" CCACHE_DIR="$work/cache/ccache"
fi
cd "$work/vellicor"
bash scripts/install-deps.sh --tests
jobs=$(taskset -c "$cpus" nproc)

# Runs one make target on the chosen processors; writes "wall user system" seconds to $work/<target>.time.
timed() {
  local TIMEFORMAT='%R %U %S'
  { time taskset -c "$cpus" make --no-print-directory "$1" JOBS="$jobs" > "$work/$1.log" 2>&1; } 2> "$work/$1.time"
}
report() {
  awk -v what="$2:" '{ printf "%-6s %6.0f s wall, %6.0f s processor (user %.0f + system %.0f)\n", what, $1, $2 + $3, $2, $3 }' \
    "$work/$1.time"
}

status=0
timed test-build || { tail -50 "$work/test-build.log"; echo "logs: $work"; exit 1; }
timed test-run || status=$?
tail -3 "$work/test-run.log"
report test-build build
report test-run tests
cat "$work/test-build.time" "$work/test-run.time" |
  awk '{ wall += $1; cpu += $2 + $3 } END { printf "total:  %6.0f s wall (%.1f min), %6.0f s processor\n", wall, wall / 60, cpu }'
echo "slowest tests:"
{ grep -E '^ *[0-9]+/[0-9]+ Test +#' "$work/test-run.log" || true; } |
  sed -E 's/.* Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn | head -10 || true
if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "logs: $work"; fi
exit $status
