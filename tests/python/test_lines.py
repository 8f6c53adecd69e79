import math

import numpy as np
import pytest

import tarn


def square(size=10.0, clockwise=False):
    corners = [[0, 0], [size, 0], [size, size], [0, size]]
    if clockwise:
        corners.reverse()
    return tarn.Line(np.array(corners, dtype=float), closed=True)


def test_chainage_offset_and_position_are_inverse():
    road = tarn.Line(np.array([[0.0, 0.0, 100.0], [100.0, 0.0, 110.0]]), fields={"T2": "ROAD"})
    road.start_chainage = 1000.0
    assert road.chainage_offset(50.0, 5.0) == pytest.approx((1050.0, 5.0))
    assert road.chainage_offset(50.0, -5.0) == pytest.approx((1050.0, -5.0))  # right is negative
    x, y, z = road.position(1050.0, 5.0)
    assert (x, y, z) == pytest.approx((50.0, 5.0, 105.0))
    assert road.length() == pytest.approx(100.0)
    assert road.length(space=True) == pytest.approx(math.hypot(100.0, 10.0))


@pytest.mark.parametrize("clockwise, signed_area", [(False, 100.0), (True, -100.0)])
def test_area_inside_and_weight_center(clockwise, signed_area):
    s = square(clockwise=clockwise)
    assert s.closed and len(s) == 5
    assert s.area() == pytest.approx(100.0)
    assert s.area(signed=True) == pytest.approx(signed_area)
    assert s.inside(5.0, 5.0) and not s.inside(15.0, 5.0)
    assert s.weight_center()[:2] == pytest.approx((5.0, 5.0))


def test_intersections():
    a = tarn.Line(np.array([[0.0, 0.0], [10.0, 10.0]]))
    b = tarn.Line(np.array([[0.0, 10.0], [10.0, 0.0]]))
    assert b.intersects(a)[:2] == pytest.approx((5.0, 5.0))
    assert tarn.Line(np.array([[20.0, 0.0], [30.0, 0.0]])).intersects(a) is None
    assert a.add_intersections(b) == 1
    assert a.coords()[1, :2] == pytest.approx((5.0, 5.0))


def test_line_lists_add_copies_and_find_by_id():
    m = tarn.MapFile()
    mine = tarn.Line(np.array([[0.0, 0.0], [1.0, 1.0]]), fields={"T2": "A"})
    added = m.lines.add(mine)
    mine.fields = {"T2": "B"}
    assert added.fields["T2"] == "A"
    assert m.lines.find("A") is not None and m.lines.find("B") is None
    assert len(m.lines) == 1


def test_arrays_in_and_out():
    with pytest.raises(ValueError):
        tarn.Line(np.zeros((3, 4)))
    line = tarn.Line(np.array([[1, 2], [3, 4]]))  # integers are converted
    xyz = line.coords()
    assert xyz.dtype == np.float64 and xyz.shape == (2, 3)
    assert np.isnan(xyz[:, 2]).all()
