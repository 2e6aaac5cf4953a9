# SPDX-License-Identifier: MIT
"""Pictures the tests share: noise, so that every pixel tells the two apart."""
import numpy
import pytest

import orvanta

# Odd sides, so that no effect lands on even halves by luck.
HEIGHT, WIDTH = 23, 37


def noise(seed, channels, height=HEIGHT, width=WIDTH):
    return numpy.random.default_rng(seed).integers(0, 256, (height, width, channels), dtype=numpy.uint8)


def first_and_last_of_each_family():
    families = {}
    for effect in orvanta.effects():
        families.setdefault(effect.family, []).append(effect.number)
    return sorted({number for numbers in families.values() for number in (numbers[0], numbers[-1])})


@pytest.fixture
def pictures():
    return noise(1, 3), noise(2, 3)
