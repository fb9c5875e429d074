#!/usr/bin/env bash
# pip_install_test.sh SOURCE-DIR PYTHON: python3 -m pip install --no-build-isolation of a
# copy of SOURCE-DIR into a fresh virtual environment (which sees the system's packages),
# then quillon imported from there and used.
set -euo pipefail

source_dir=$(cd "$1" && pwd)
python=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/source"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/source" -xf -
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --quiet --no-build-isolation --no-index \
  "$work/source" >"$work/pip.log" 2>&1 || { cat "$work/pip.log" >&2; exit 1; }
cd "$work"
"$work/venv/bin/python" - "$work/venv" <<'PYTHON'
import sys
import quillon
assert quillon.__file__.startswith(sys.argv[1]), quillon.__file__
document = quillon.translate("model M\n  Real x;\nend M;\n", name="m.mo")
assert b'<quillon file="m.mo">' in document, document
assert quillon.to_modelica(document) == "model M\n  Real x;\nend M;\n"
print("installed with pip and imported from", quillon.__file__)
PYTHON
