#!/usr/bin/env bash
# Runs every fuzz target of a build folder (or those FUZZ_TARGETS names, e.g. "fuzz_pdf_reader")
# for the given seconds each, seeded from the PDF corpus and the inputs earlier runs found.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-600}
top=$(cd "$(dirname "$0")/.." && pwd)
corpus=${VELLICOR_CORPUS:-$top/../shared/corpus/pdf}
findings=$top/../shared/fuzz-findings
work="$top/fuzz-corpus"
mkdir -p "$work"
status=0
for target in "$build"/${FUZZ_TARGETS:-fuzz_*}; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$work/$name"
  seeds=()
  [ -d "$corpus" ] && seeds+=("$corpus")
  [ -d "$findings" ] && seeds+=("$findings")
  # Type 1 programs seed the font program target.
  [ "$name" = fuzz_type1_font ] && [ -d /usr/share/fonts/X11/Type1 ] && seeds=(/usr/share/fonts/X11/Type1)
  # Targets of other inputs than PDF files bring their own seeds.
  [ -d "$top/tests/fuzz/seeds/$name" ] && seeds=("$top/tests/fuzz/seeds/$name")
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=262144 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$work/$name-" "$work/$name" "${seeds[@]}" || status=$?
done
exit $status
