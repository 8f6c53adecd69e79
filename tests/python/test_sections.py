import json
import math
import os
import subprocess

import numpy as np
import pytest

import tarn


@pytest.fixture
def alignment():
    return os.path.join(os.environ["TARN_SOURCE_DIR"], "examples", "alignment.ml")


def same_rows(a, b):
    """Rows equal, with NaN heights equal to each other."""
    def key(row):
        return {k: ("nan" if isinstance(v, float) and math.isnan(v) else v) for k, v in row.items()}
    return [key(r) for r in a] == [key(r) for r in b]


def make_sections():
    f = tarn.SectionFile()
    # Added out of order: the file keeps them by chainage.
    f.add(100.0, 100.0, 0.0, 10.0, fields={"T4": "B"})
    f.add(0.0, 0.0, 0.0, 0.0, direction=math.pi / 2, left=-8.0, right=6.0, fields={"T4": "A"})
    f.add(200.0, 100.0, 100.0)
    return f


def test_open_gives_a_section_file_that_matches_the_programs_info(alignment, tarn_program):
    f = tarn.open(alignment)
    assert isinstance(f, tarn.SectionFile)
    info = json.loads(subprocess.run([tarn_program, "info", alignment, "--json"], check=True,
                                     capture_output=True, text=True).stdout)
    assert len(f) == info["sections"]
    assert (f.start, f.end) == (info["start"], info["end"])
    xyz = f.coords()
    assert xyz.shape == (info["sections"], 3)
    np.testing.assert_array_equal(xyz.min(axis=0), info["extent"]["min"])
    np.testing.assert_array_equal(xyz.max(axis=0), info["extent"]["max"])


def test_stations_are_kept_by_chainage_and_replaced_at_the_same_one():
    f = make_sections()
    assert [row["a"] for row in f.sections()] == [0.0, 100.0, 200.0]
    first = f.sections()[0]
    assert (first["T4"], first["left"], first["right"]) == ("A", -8.0, 6.0)
    assert first["direction"] == pytest.approx(math.pi / 2)
    f.add(100.0004, 100.0, 0.0, 11.0, fields={"T4": "C"})  # within 0.001: the same station
    assert [(row["a"], row["T4"]) for row in f.sections()] == [(0.0, "A"), (100.0004, "C"),
                                                                (200.0, "")]
    assert math.isnan(make_sections().sections()[2]["z"])  # no height given


@pytest.mark.parametrize("a, expected", [
    (50.0, (50.0, 0.0, 5.0)),      # along the first chord, Z interpolated in A
    (150.0, (100.0, 50.0)),        # along the second chord
    (250.0, (100.0, 150.0)),       # beyond the last station
    (-10.0, (-10.0, 0.0)),         # before the first
])
def test_positions_along_the_chords(a, expected):
    x, y, z, _ = make_sections().position(a)
    assert (x, y) == pytest.approx(expected[:2])
    if len(expected) == 3:
        assert z == pytest.approx(expected[2])


def test_chainage_and_offset_come_back_to_the_position():
    f = make_sections()
    x, y, _, _ = f.position(60.0, 2.5)
    assert f.chainage_offset(x, y) == pytest.approx((60.0, 2.5))
    single = tarn.SectionFile()
    single.add(0.0, 0.0, 0.0)
    assert single.position(5.0) is None and single.chainage_offset(1.0, 1.0) is None


@pytest.mark.parametrize("version", [18, 23, 28])
def test_round_trip_in_every_version(tmp_path, version):
    f = make_sections()
    path = tmp_path / f"v{version}.ml"
    f.save(str(path), version=version)
    back = tarn.open(str(path))
    assert isinstance(back, tarn.SectionFile) and back.version == version
    assert same_rows(back.sections(), f.sections())
    np.testing.assert_array_equal(back.coords(), f.coords())


def test_bad_section_files_raise_the_right_errors(tmp_path):
    path = tmp_path / "a.ml"
    make_sections().save(str(path))
    data = path.read_bytes()
    cut = tmp_path / "cut.ml"
    cut.write_bytes(data[: len(data) - 7])
    with pytest.raises(tarn.FormatError):
        tarn.open(str(cut))
    with pytest.raises(ValueError):
        make_sections().save(str(tmp_path / "b.ml"), version=13)
    with pytest.raises(tarn.WriteError):
        make_sections().save(str(tmp_path / "no-such-folder" / "c.ml"))
