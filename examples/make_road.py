#!/usr/bin/env python3
"""Writes road.csv: the surfaces of a planned road across the strip of site.csv.

The road centre line (line 100, T1 "0") runs straight from easting 2000 to 2300 at
northing 5025. Three surfaces are break lines along it (T1 is the surface code):
  "1"   the ground, the same ground as site.csv, at fixed offsets;
  "2"   rock 0.4 under the ground, from easting 2030 to 2120 only;
  "11"  the road formation: 8 wide at the design grade, with side slopes of 1.5
        horizontal to 1 vertical up into cuttings and down over embankments to
        where they meet the ground.
Running this again gives the same file.
"""
import csv
import math

CENTRE = 5025.0
HALF_WIDTH = 4.0
SLOPE = 1.5
GROUND_OFFSETS = [-30.0, -20.0, -12.0, -6.0, 0.0, 6.0, 12.0, 20.0, 30.0]


def ground(x, y):
    return (112.0 + 0.012 * (x - 2000) + 0.8 * math.sin((x - 2000) / 47.0)
            - 0.035 * max(0.0, y - 5040) ** 1.4 + 0.15 * math.cos(y / 9.0))


def design(x):
    return 112.3 + 0.011 * (x - 2000)


def daylight(x, side):
    """Offset (signed) where the side slope from the formation edge meets the ground."""
    z = design(x)
    cut = ground(x, CENTRE + side * HALF_WIDTH) > z

    def gap(o):
        slope = (o - HALF_WIDTH) / SLOPE
        return ground(x, CENTRE + side * o) - (z + slope if cut else z - slope)

    lo, hi = HALF_WIDTH, 29.0
    if gap(hi) * gap(lo) > 0:
        return side * hi
    for _ in range(60):
        mid = (lo + hi) / 2
        if gap(lo) * gap(mid) <= 0:
            hi = mid
        else:
            lo = mid
    return side * (lo + hi) / 2


rows = []


def line(t1, number, points):
    for x, y, z in points:
        rows.append({"X": f"{x:.3f}", "Y": f"{y:.3f}", "Z": f"{z:.3f}", "T1": t1,
                     "line": str(number), "code": "SRF"})


stations = [2000.0 + 5.0 * i for i in range(61)]
line("0", 100, [(x, CENTRE, design(x)) for x in stations])
for i, o in enumerate(GROUND_OFFSETS):
    line("1", 200 + i, [(x, CENTRE + o, ground(x, CENTRE + o)) for x in stations])
    line("2", 300 + i, [(x, CENTRE + o, ground(x, CENTRE + o) - 0.4)
                        for x in stations if 2030.0 <= x <= 2120.0])
for number, side in ((400, -1), (403, 1)):
    edge = [(x, CENTRE + side * HALF_WIDTH, design(x)) for x in stations]
    top = []
    for x in stations:
        o = daylight(x, side)
        top.append((x, CENTRE + o, ground(x, CENTRE + o)))
    line("11", number, top)
    line("11", number + 1, edge)

with open("road.csv", "w", newline="") as f:
    writer = csv.DictWriter(f, fieldnames=["X", "Y", "Z", "T1", "line", "code"])
    writer.writeheader()
    writer.writerows(rows)
