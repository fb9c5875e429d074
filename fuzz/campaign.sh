#!/usr/bin/env bash
# A fuzzing campaign: builds the libFuzzer target with clang, seeds a corpus, and runs
# parallel workers for a while. Findings land in the artifacts folder; keep each one,
# once fixed, in fuzz/regressions/.
#   fuzz/campaign.sh [SECONDS] [WORKERS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
workers=${2:-$(nproc)}
work=${FUZZ_WORK:-/tmp/quillon-fuzz}
mkdir -p "$work/corpus" "$work/artifacts"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUILLON_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target quillon_fuzz quillon_fuzz_dictionary
python3 fuzz/make-seeds.py "$work/seeds"

./build-fuzz/fuzz/quillon_fuzz -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 \
  -ignore_ooms=1 -max_total_time="$seconds" -timeout=3 -rss_limit_mb=4096 \
  -max_len=65536 -dict=build-fuzz/fuzz/modelica.dict -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$work/seeds" fuzz/regressions
