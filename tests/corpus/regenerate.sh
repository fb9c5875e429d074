#!/usr/bin/env bash
# Rewrites the corpus check's expectation files (expected-default.tsv, expected-3.6.tsv)
# from what a build does on the shared corpus, then shows their difference to review
# and commit with the change that caused it.
#   tests/corpus/regenerate.sh [BUILD-FOLDER]    (build by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
if [ ! -d ../shared/corpus ]; then
  echo "no corpus at ../shared/corpus beside the project: nothing to regenerate from" >&2
  exit 1
fi
cmake --build "$build" --target quillon corpus_test
QUILLON_UPDATE_CORPUS=1 "$build/tests/corpus_test" \
  --gtest_filter='Languages/Corpus.LibraryRunMatchesItsExpectation/*'
git status --short -- tests/corpus
git diff --stat -- tests/corpus
