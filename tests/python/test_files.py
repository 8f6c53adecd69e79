import csv
import gc
import json
import math
import subprocess

import numpy as np
import pytest

import tarn


def make_map():
    m = tarn.MapFile()
    m.points.add(10.0, 20.0, 3.5, fields={"T3": "11", "T4": "101"}, attributes={"ID": "a"})
    m.points.add(11.0, 21.0, fields={"T4": "102"})  # no height
    m.points.extend(np.array([[1.0, 2.0, 3.0], [4.0, 5.0, math.nan]]), fields={"T3": "12"})
    m.lines.add(np.array([[0.0, 0.0, 1.0], [10.0, 0.0, 2.0], [10.0, 10.0, 3.0]]),
                fields={"T2": "L1", "T3": "BR"}, attributes={"KIND": "kerb"}, closed=True)
    m.attributes = {"SITE": "Mill Lane"}
    return m


def same_nan(a, b):
    return np.array_equal(a, b, equal_nan=True)


@pytest.mark.parametrize("version", [18, 23, 28])
def test_round_trip_keeps_points_lines_fields_and_attributes(tmp_path, version):
    m = make_map()
    path = tmp_path / f"v{version}.xy"
    m.save(str(path), version=version)
    back = tarn.open(str(path))
    assert back.version == version
    assert same_nan(back.points.coords(), m.points.coords())
    assert [p.fields for p in back.points] == [p.fields for p in m.points]
    assert [p.attributes for p in back.points] == [p.attributes for p in m.points]
    assert back.attributes == {"SITE": "Mill Lane"}
    (line,) = list(back.lines)
    assert line.fields["T2"] == "L1" and line.fields["T3"] == "BR"
    assert line.attributes == {"KIND": "kerb"}
    assert line.closed
    assert same_nan(line.coords(), next(iter(m.lines)).coords())


def test_coords_match_the_programs_export(site, tarn_program, tmp_path):
    m = tarn.open(str(site))
    out = tmp_path / "points.csv"
    subprocess.run([tarn_program, "export", str(site), str(out)], check=True)
    with open(out, newline="") as f:
        rows = list(csv.DictReader(f))
    # The export writes every point of the file, then the texts.
    xyz = np.vstack([m.coords(), m.texts.coords()])
    assert xyz.shape == (len(rows), 3)
    expected = np.array([[float(r[axis]) if r[axis] else math.nan for axis in "XYZ"]
                         for r in rows])
    np.testing.assert_allclose(xyz, expected, rtol=0, atol=5e-4, equal_nan=True)  # the export's 3 decimals
    assert [p["T4"] for p in m.points] == [r["T4"] for r in rows[: len(m.points)]]


def test_counts_and_extent_match_info(site, tarn_program):
    info = json.loads(subprocess.run([tarn_program, "info", str(site), "--json"], check=True,
                                     capture_output=True, text=True).stdout)
    m = tarn.open(str(site))
    assert len(m.points) == info["points"]
    assert len(m.lines) == info["lines"]
    assert sum(len(line) for line in m.lines) == info["line_points"]
    assert len(m.texts) == info["texts"]
    assert list(m.extent["min"]) == pytest.approx(info["extent"]["min"])
    assert list(m.extent["max"]) == pytest.approx(info["extent"]["max"])
    assert m.attributes == info["attributes"]


def test_points_stay_valid_while_their_file_is_gone_from_python(site):
    point = next(iter(tarn.open(str(site)).points))
    line = next(iter(tarn.open(str(site)).lines))
    gc.collect()
    assert point.x > 0 and len(line) > 1  # the lists keep their files alive


def test_added_point_is_a_copy():
    m = tarn.MapFile()
    mine = tarn.Point(1.0, 2.0, fields={"T4": "7"})
    added = m.points.add(mine)
    mine.x = 50.0
    mine["T4"] = "8"
    assert (added.x, added["T4"]) == (1.0, "7")


def test_item_access_reaches_fields_and_attributes():
    p = tarn.Point(0.0, 0.0)
    p["T3"] = "11"
    p["DEPTH"] = 1.25
    assert p["T3"] == "11" and p["DEPTH"] == "1.25"
    assert p.fields["T3"] == "11" and p.attributes == {"DEPTH": "1.25"}
    assert p["T1"] == ""  # fields are always there
    with pytest.raises(KeyError):
        p["MISSING"]
    with pytest.raises(KeyError):
        p.fields = {"T7": "x"}
    with pytest.raises(KeyError):
        p.attributes = {"T2": "a field is not an attribute"}


def test_sort_by_keys():
    m = tarn.MapFile()
    m.points.extend(np.array([[3.0, 0.0], [1.0, 0.0], [2.0, 0.0]]))
    m.sort("X")
    assert list(m.points.coords()[:, 0]) == [1.0, 2.0, 3.0]
    with pytest.raises(tarn.Error) as caught:
        m.sort("T3,$")
    assert caught.value.key == "VA_ERROR_SORT"


@pytest.mark.parametrize("content, offset", [
    (b"", 0),                                   # nothing to read
    (b"not a map file at all, just text", 0),   # no file signature
    (b"\x31\x00", 0),                           # cut inside the file header
])
def test_foreign_files_raise_format_error(tmp_path, content, offset):
    path = tmp_path / "bad.xy"
    path.write_bytes(content)
    with pytest.raises(tarn.FormatError) as caught:
        tarn.open(str(path))
    error = caught.value
    assert isinstance(error, tarn.Error) and isinstance(error, ValueError)
    assert error.key == "VA_ERROR_FILE_FORMAT"
    assert error.offset == offset and error.line is None
    assert str(path) in str(error)


def test_truncated_file_reports_where_reading_stopped(tmp_path):
    whole = tmp_path / "whole.xy"
    make_map().save(str(whole))
    data = whole.read_bytes()
    cut = tmp_path / "cut.xy"
    cut.write_bytes(data[: len(data) // 2])
    with pytest.raises(tarn.FormatError) as caught:
        tarn.open(str(cut))
    assert caught.value.offset is not None
    assert 0 < caught.value.offset <= len(data) // 2


def test_open_and_write_errors(tmp_path):
    with pytest.raises(tarn.OpenError) as caught:
        tarn.open(str(tmp_path / "missing.xy"))
    assert isinstance(caught.value, OSError)
    with pytest.raises(tarn.WriteError):
        tarn.MapFile().save(str(tmp_path / "no" / "such" / "folder.xy"))
    with pytest.raises(ValueError):
        tarn.MapFile().save(str(tmp_path / "v.xy"), version=13)


def test_help_reads_well():
    for item in (tarn.open, tarn.MapFile.save, tarn.PointList.coords, tarn.Line.chainage_offset):
        assert item.__doc__ and len(item.__doc__.strip()) > 20
    assert "tarn.open" in tarn.__doc__
