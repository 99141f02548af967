#!/usr/bin/env bash
# scripts/check-layers.sh on a small tree: an include down the levels and one between two exporters fail,
# each named; includes up the levels, into the exporters' shared folder and a test's own folder pass.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/{platform,render,export/pipeline,export/word,export/html} "$tree"/tests/render
echo '#include "render/Renderer.h"' > "$tree"/src/platform/Base.h
echo '#include "platform/Base.h"' > "$tree"/src/render/Renderer.h
printf '#include "export/pipeline/Job.h"\n#include "export/html/Html.h"\n' > "$tree"/src/export/word/Word.cpp
echo '#include "render/Renderer.h"' > "$tree"/src/export/pipeline/Job.h
echo '#include "Job.h"' > "$tree"/src/export/html/Html.h
printf '#include "Renderer.h"\n#include "platform/Base.h"\n' > "$tree"/tests/render/Renderer_test.cpp

status=0
out=$("$here"/scripts/check-layers.sh "$tree" 2>&1) || status=$?
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q 'src/platform/Base.h:1: #include "render/Renderer.h" (render) points down the levels from platform' <<<"$out" \
  || fail "the include down the levels is not named"
grep -q 'src/export/word/Word.cpp:2: #include "export/html/Html.h" (export/html) goes from one exporter into another' \
  <<<"$out" || fail "the include between exporters is not named"
[ "$(grep -c ':[0-9]*: #include' <<<"$out")" -eq 2 ] || fail "more than the two faults reported"
# Read whole first: grep -q would end the pipe before the script has written, failing it under pipefail.
levels=$("$here"/scripts/check-layers.sh --levels)
grep -q '^1\. base services: platform raster fonts$' <<<"$levels" || fail "--levels"
echo "check-layers: both faults named"
