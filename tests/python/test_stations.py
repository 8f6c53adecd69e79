import json
import os
import subprocess

import numpy as np
import pytest

import tarn


@pytest.fixture
def observations():
    return os.path.join(os.environ["TARN_SOURCE_DIR"], "tests", "fuzz", "corpus", "stationfile",
                        "two-stations-v28.ob")


def test_stations_match_the_programs_info(observations, tarn_program):
    f = tarn.open(observations)
    assert isinstance(f, tarn.ObservationFile)
    info = json.loads(subprocess.run([tarn_program, "info", observations, "--json"], check=True,
                                     capture_output=True, text=True).stdout)
    stations = f.stations()
    assert len(f) == len(stations) == info["stations"]
    observed = sum(len(r["observations"]) for s in stations
                   for r in s["references"] + s["survey"])
    assert observed == info["observations"]
    for s in stations:
        for r in s["references"] + s["survey"]:
            for o in r["observations"]:
                assert set(o) == {"type", "direction", "zenith", "distance", "extra"}
                assert o["distance"] >= 0


@pytest.mark.parametrize("version", [18, 23, 28])
def test_round_trip_keeps_stations_and_observations(observations, tmp_path, version):
    f = tarn.open(observations)
    path = tmp_path / f"v{version}.ob"
    f.save(str(path), version=version)
    back = tarn.open(str(path))
    assert back.version == version

    def plain(rows):  # NaN equals NaN for the comparison
        return json.loads(json.dumps(rows).replace("NaN", "null"))

    assert plain(back.stations()) == plain(f.stations())
    np.testing.assert_array_equal(back.points.coords(), f.points.coords())


def test_a_cut_observation_file_is_a_format_error(observations, tmp_path):
    data = open(observations, "rb").read()
    cut = tmp_path / "cut.ob"
    cut.write_bytes(data[: len(data) // 2])
    with pytest.raises(tarn.FormatError):
        tarn.open(str(cut))
