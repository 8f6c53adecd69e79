#!/usr/bin/env bash
# Installs the build into a fresh prefix and imports the Python module from there,
# with nothing of the build tree on the path: the installed module must find the
# installed library by itself.
set -euo pipefail
build="$1" work="$2" python="$3" packages="$4"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cd "$work"
env -i PATH=/usr/bin:/bin PYTHONPATH="$work/prefix/$packages" "$python" -c '
import numpy as np
import tarn
m = tarn.MapFile()
m.points.extend(np.array([[1.0, 2.0, 3.0]]))
m.save("installed.xy")
assert tarn.open("installed.xy").coords().tolist() == [[1.0, 2.0, 3.0]]
assert tarn.__file__.startswith("'"$work/prefix"'"), tarn.__file__
'
