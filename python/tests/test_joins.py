# SPDX-License-Identifier: MIT
"""Joins of two still pictures for every effect, as frames() gives them: the positions 0 to 1 from from_
itself to to itself, with no cut into to (as tests/support/join_checks.h holds the other interfaces to)."""
import numpy
import pytest

import orvanta
from conftest import noise

COUNT = 11  # a transition of ten frames, and to at position 1


def mean_step(a, b):
    return float(numpy.abs(a.astype(numpy.int32) - b.astype(numpy.int32)).mean())


@pytest.mark.parametrize("effect", [effect.number for effect in orvanta.effects()])
def test_every_effect_joins_its_pictures_without_a_cut(effect):
    from_, to = noise(1, 3, 100, 160), noise(2, 3, 100, 160)
    drawn = list(orvanta.frames(from_, to, effect, count=COUNT))
    transition, after = drawn[:-1], drawn[-1]
    numpy.testing.assert_array_equal(transition[0], from_)
    numpy.testing.assert_array_equal(after, to)
    largest = 0.0
    for k in range(1, len(transition)):
        assert not numpy.array_equal(transition[k], from_), "frame %d still is from_" % k
        assert not numpy.array_equal(transition[k], to), "frame %d already is to" % k
        largest = max(largest, mean_step(transition[k - 1], transition[k]))
    # No step into to larger than the largest between the frames: a cut is several times that.
    assert mean_step(transition[-1], to) <= largest
