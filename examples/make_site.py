#!/usr/bin/env python3
"""Writes site.csv: a made-up surveyed strip along a planned road.

Easting runs from 2000 to 2300 along the strip, northing 5000 to 5060 across it.
The ground rises gently to the east and falls to a stream in the north. Break
lines (T2 line numbers) follow the edge of an existing track, a hedge, the top
and toe of a bank and the stream; the planned road centre line is line 100.
Spot heights fill the strip. Running this again gives the same file.
"""
import csv
import math
import random

rng = random.Random(20261222)


def ground(x, y):
    return (112.0 + 0.012 * (x - 2000) + 0.8 * math.sin((x - 2000) / 47.0)
            - 0.035 * max(0.0, y - 5040) ** 1.4 + 0.15 * math.cos(y / 9.0))


rows = []
number = 1


def add(x, y, z, code, line="", quality="", note="", text=""):
    global number
    rows.append({"X": f"{x:.3f}", "Y": f"{y:.3f}", "Z": "" if z is None else f"{z:.3f}", "line": line,
                 "code": code, "number": str(number), "quality": quality, "note": note,
                 "TEXT": text})
    number += 1


# Break lines: (line number, code, northing function, spacing, quality)
breaklines = [
    ("1", "TRK", lambda x: 5012.0 + 1.5 * math.sin((x - 2000) / 60.0), 10.0, "rtk"),
    ("2", "TRK", lambda x: 5016.5 + 1.5 * math.sin((x - 2000) / 60.0), 10.0, "rtk"),
    ("3", "HDG", lambda x: 5004.0 + 0.02 * (x - 2000), 15.0, "rtk"),
    ("4", "TOB", lambda x: 5044.0 + 1.0 * math.cos((x - 2000) / 35.0), 8.0, "rtk"),
    ("5", "BOB", lambda x: 5050.0 + 1.2 * math.cos((x - 2000) / 35.0), 8.0, "tps"),
    ("6", "STR", lambda x: 5056.0 + 2.0 * math.sin((x - 2000) / 40.0), 12.0, "tps"),
]
for line, code, north, step, quality in breaklines:
    x = 2000.0
    while x <= 2300.0 + 1e-9:
        y = north(x)
        z = ground(x, y)
        if code == "BOB":
            z -= 1.6
        if code == "STR":
            z -= 2.4
        add(x, y, z, code, line, quality)
        x += step

# Planned road centre line: a straight, a curve, a straight (design, no Z noise).
for i in range(0, 31):
    x = 2000.0 + 10.0 * i
    y = 5025.0 + (6.0 * (1 - math.cos(math.pi * (x - 2100) / 100.0)) / 2 if 2100 <= x <= 2200
                  else (6.0 if x > 2200 else 0.0))
    add(x, y, ground(x, y) + 0.4, "RCL", "100", "design")

# Spot heights on a loose grid.
for gx in range(2005, 2300, 18):
    for gy in range(5002, 5058, 9):
        x = gx + rng.uniform(-3, 3)
        y = gy + rng.uniform(-3, 3)
        add(x, y, ground(x, y) + rng.uniform(-0.05, 0.05), "GS", "", "rtk")

# A few single features and texts.
add(2031.2, 5009.8, ground(2031.2, 5009.8), "TREE", "", "rtk", "oak 0.6 m")
add(2142.7, 5007.1, ground(2142.7, 5007.1), "TREE", "", "rtk", "ash 0.4 m")
add(2210.4, 5018.9, ground(2210.4, 5018.9), "MH", "", "tps", "cover 112.950")
add(2002.0, 5000.5, ground(2002.0, 5000.5), "CP", "", "static", "control point A")
add(2298.0, 5001.0, ground(2298.0, 5001.0), "CP", "", "static", "control point B")
add(2150.0, 5053.0, None, "TXT", text="stream")
add(2060.0, 5014.0, None, "TXT", text="existing track")

with open("site.csv", "w", newline="") as f:
    writer = csv.DictWriter(f, fieldnames=["X", "Y", "Z", "line", "code", "number", "quality",
                                           "note", "TEXT"])
    writer.writeheader()
    writer.writerows(rows)
print(len(rows), "points")
