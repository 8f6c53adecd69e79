import json
import math
import os
import subprocess

import numpy as np
import pytest

import tarn


def cut(site, **options):
    m = tarn.open(str(site))
    return m, m.cross_sections("100", left=30.0, right=30.0, **options)


def test_cutting_matches_the_program(site, tarn_program, tmp_path):
    m, cross = cut(site, interval=50.0)
    out = tmp_path / "site.cs"
    subprocess.run([tarn_program, "cross", str(site), str(out), "--alignment", "100",
                    "--interval", "50", "--left", "30", "--right", "30"], check=True,
                   capture_output=True)
    ours = tarn.open(str(out))
    assert isinstance(ours, tarn.CrossFile) and not ours.is_longitudinal
    mine, theirs = cross.sections(), ours.sections()
    assert len(mine) == len(theirs) == 7
    for a, b in zip(mine, theirs):
        assert a["chainage"] == b["chainage"]
        assert (a["left"], a["right"]) == (-30.0, 30.0)
        assert a["profiles"].keys() == b["profiles"].keys()
        for name in a["profiles"]:
            np.testing.assert_array_equal(a["profiles"][name], b["profiles"][name])
    # Chainages every 50 from the start; every profile lies within the widths.
    chainages = [s["chainage"] for s in mine]
    assert np.allclose(np.diff(chainages)[:-1], 50.0)
    for s in mine:
        for rows in s["profiles"].values():
            assert rows.shape[1] == 2
            assert np.all(rows[:, 0] >= -30.0 - 1e-9) and np.all(rows[:, 0] <= 30.0 + 1e-9)


def test_the_map_is_left_as_it_was(site, tmp_path):
    m = tarn.open(str(site))
    before = tmp_path / "before.xy"
    m.save(str(before))
    m.cross_sections("100", at=[10.0, 20.0])
    after = tmp_path / "after.xy"
    m.save(str(after))
    assert before.read_bytes() == after.read_bytes()


def test_chainages_at_and_limits(site):
    _, cross = cut(site, at=[10.0, 25.0, 40.0], start=20.0)
    assert [s["chainage"] for s in cross.sections()] == [25.0, 40.0]
    _, cross = cut(site, interval=20.0, start=15.0, end=75.0)
    assert [s["chainage"] for s in cross.sections()] == pytest.approx([20.0, 40.0, 60.0])


@pytest.mark.parametrize("version", [18, 23, 28])
def test_round_trip(site, tmp_path, version):
    _, cross = cut(site, interval=50.0)
    path = tmp_path / f"v{version}.cs"
    cross.save(str(path), version=version)
    back = tarn.open(str(path))
    assert back.version == version and len(back) == len(cross)
    for a, b in zip(back.sections(), cross.sections()):
        assert a["chainage"] == b["chainage"] and a["profiles"].keys() == b["profiles"].keys()


@pytest.mark.parametrize("options, message", [
    (dict(alignment="NONE"), "no line"),
    (dict(alignment="100", left=-5.0, right=5.0), "widths"),
    (dict(alignment="100", left=0.0, right=0.0), "widths"),
    (dict(alignment="100", interval=0.0), "interval"),
    (dict(alignment="100", interval=5.0, at=[1.0]), "not both"),
    (dict(alignment="100", at=[-1000.0], start=-2000.0), "outside"),
])
def test_bad_arguments_are_value_errors(site, options, message):
    m = tarn.open(str(site))
    with pytest.raises(ValueError, match=message):
        m.cross_sections(**options)


def test_a_cut_file_is_a_format_error(site, tmp_path):
    _, cross = cut(site, interval=50.0)
    path = tmp_path / "a.cs"
    cross.save(str(path))
    cut_path = tmp_path / "cut.cs"
    cut_path.write_bytes(path.read_bytes()[:-9])
    with pytest.raises(tarn.FormatError):
        tarn.open(str(cut_path))


@pytest.fixture(scope="module")
def road(tmp_path_factory, tarn_program):
    """The example road cut into cross sections by the tarn program."""
    source = os.path.join(os.environ["TARN_SOURCE_DIR"], "examples", "road.csv")
    folder = tmp_path_factory.mktemp("road")
    subprocess.run([tarn_program, "import", source, str(folder / "road.xy")], check=True,
                   capture_output=True)
    subprocess.run([tarn_program, "cross", str(folder / "road.xy"), str(folder / "road.crs"),
                    "--alignment", "100", "--interval", "50", "--left", "30", "--right", "30"],
                   check=True, capture_output=True)
    return folder / "road.crs"


def test_the_road_gives_the_programs_volumes(road, tarn_program):
    expected = json.loads(subprocess.run([tarn_program, "volume", str(road), "--json"],
                                         check=True, capture_output=True, text=True).stdout)
    got = tarn.open(str(road)).volumes()
    assert got == expected
    names = {row["name"] for row in got["totals"]}
    assert {"1", "2", "11"} <= names  # cut of ground and rock, fill of the formation


def test_volumes_of_a_range_and_the_vol_attributes(road, tmp_path):
    f = tarn.open(str(road))
    part = f.volumes(start=50.0, end=100.0)
    assert [s["chainage"] for s in part["sections"]] == [50.0, 100.0]
    whole = tarn.open(str(road)).volumes()
    assert len(whole["sections"]) > 2
    saved = tmp_path / "saved.crs"
    f.save(str(saved))
    assert tarn.open(str(saved)).sections()[1]["chainage"] == 50.0
    with pytest.raises(ValueError, match="after"):
        f.volumes(start=100.0, end=50.0)
    with pytest.raises(ValueError, match="no cross sections"):
        tarn.CrossFile().volumes()
