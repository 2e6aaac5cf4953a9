# SPDX-License-Identifier: MIT
"""Frames drawn on several Python threads at once are the frames drawn on one."""
from concurrent.futures import ThreadPoolExecutor

import numpy

import orvanta
from conftest import noise

THREADS = 8
# Direct and replayed effects of several families, at a size where frames
# take long enough for the threads to overlap.
EFFECTS = [5, 3, 84, 119, 152, 165, 169, 176]
FROM, TO = noise(1, 3, 240, 320), noise(2, 3, 240, 320)


def run_of(effect):
    return [orvanta.frame(FROM, TO, effect, position, count=6) for position in numpy.linspace(0, 1, 6)]


def test_frames_on_many_threads():
    expected = [run_of(effect) for effect in EFFECTS]
    with ThreadPoolExecutor(THREADS) as pool:
        for _ in range(3):
            for run, wanted in zip(pool.map(run_of, EFFECTS), expected):
                for frame, frame_wanted in zip(run, wanted):
                    numpy.testing.assert_array_equal(frame, frame_wanted)


def test_iterators_on_many_threads():
    expected = [list(orvanta.frames(FROM, TO, effect, count=6)) for effect in EFFECTS]
    with ThreadPoolExecutor(THREADS) as pool:
        drawn = pool.map(lambda effect: list(orvanta.frames(FROM, TO, effect, count=6)), EFFECTS)
        for run, wanted in zip(drawn, expected):
            for frame, frame_wanted in zip(run, wanted):
                numpy.testing.assert_array_equal(frame, frame_wanted)


def test_one_iterator_shared_by_threads():
    # Each frame goes to exactly one thread, whole.
    expected = list(orvanta.frames(FROM, TO, 119))
    shared = orvanta.frames(FROM, TO, 119)
    with ThreadPoolExecutor(THREADS) as pool:
        drawn = [frame for part in pool.map(lambda _: list(shared), range(THREADS)) for frame in part]
    assert sorted(frame.tobytes() for frame in drawn) == sorted(frame.tobytes() for frame in expected)
