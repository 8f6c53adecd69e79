#!/usr/bin/python3
"""Times the Python module on a map file of many points against the tarn program.

The module opens the file and gives every coordinate as one NumPy array
(tarn.open(path).coords()); the program's "info" opens the same file and
summarises it. Both read the same bytes from the page cache; each figure is the
fastest of RUNS runs, taken in turn, and the ratio is module / program.

Usage: PYTHONPATH=build/default/python/package /usr/bin/python3 bench/python_coords.py \
           [build/default/tools/tarn]
Environment: POINTS (1000000), RUNS (5).
"""
import os
import subprocess
import sys
import tempfile
import time

import numpy as np

import tarn


def fastest(runs, action):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        action()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/default/tools/tarn"
    points = int(os.environ.get("POINTS", "1000000"))
    runs = int(os.environ.get("RUNS", "5"))
    rng = np.random.default_rng(7)
    xyz = np.column_stack([2_500_000 + rng.uniform(0, 5000, points),
                           1_200_000 + rng.uniform(0, 5000, points),
                           rng.uniform(100, 200, points)])
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "points.xy")
        survey = tarn.MapFile()
        survey.points.extend(xyz, fields={"T3": "11"})
        survey.save(path)
        del survey
        with open(path, "rb") as f:  # into the page cache
            f.read()
        got = tarn.open(path).coords()
        assert np.array_equal(got, xyz), "the coordinates read back differ"
        module = fastest(runs, lambda: tarn.open(path).coords())
        info = fastest(runs, lambda: subprocess.run([program, "info", path], check=True,
                                                     stdout=subprocess.DEVNULL))
    print(f"points                       {points}")
    print(f"tarn.open(path).coords()     {module * 1000:9.1f} ms")
    print(f"tarn info path               {info * 1000:9.1f} ms")
    print(f"ratio module / program       {module / info:9.2f}   (must stay under 3)")


if __name__ == "__main__":
    main()
