# SPDX-License-Identifier: MIT
"""The module's frames against the C interface's frames on demand, byte for byte."""
import numpy
import pytest
from PIL import Image

import c_api
import orvanta
from conftest import first_and_last_of_each_family, noise

COUNT = 5
# (layout argument, channels, alpha)
FORMATS = [(None, 3, False), ("rgba", 4, True), ("bgr", 3, False)]


@pytest.mark.parametrize("effect", first_and_last_of_each_family())
@pytest.mark.parametrize("layout, channels, alpha", FORMATS)
def test_every_frame_is_the_c_interfaces(effect, layout, channels, alpha):
    from_, to = noise(effect, channels), noise(effect + 1000, channels)
    order = (layout or "rgb")[:3]
    for index in range(COUNT):
        position = index / (COUNT - 1)
        expected = c_api.draw_at(from_, to, position, order, effect=effect, count=COUNT, alpha=alpha)
        drawn = orvanta.frame(from_, to, effect, position, count=COUNT, alpha=alpha, layout=layout)
        assert drawn.shape == from_.shape and drawn.flags.c_contiguous
        numpy.testing.assert_array_equal(drawn, expected, err_msg="frame %d" % index)


@pytest.mark.parametrize("effect", [5, 84, 119, 165, 169])
def test_options_reach_the_library(effect, pictures):
    run = dict(count=7, easing="ease-in-out", seed=7)
    expected = c_api.draw_at(*pictures, 0.5, effect=effect, clear=0x0A141E, pattern_seed=99, **run)
    # The pattern seed by its name and by its earlier one.
    for clear, seed in ((0x0A141E, dict(pattern_seed=99)), ((10, 20, 30), dict(handle=99))):
        numpy.testing.assert_array_equal(orvanta.frame(*pictures, effect, 0.5, clear=clear, **run, **seed), expected)
    step = c_api.draw_at(*pictures, 2 / 4, effect=effect, step=30)
    numpy.testing.assert_array_equal(orvanta.frame(*pictures, effect, 2 / 4, step=30), step)
    numpy.testing.assert_array_equal(
        orvanta.frame(*pictures, effect, 4 / 6, count=7, easing="cubic-bezier(0.3, 0.1, 0.2, 1)", reverse=True),
        c_api.draw_at(*pictures, 4 / 6, effect=effect, count=7, easing=(0.3, 0.1, 0.2, 1), reverse=True))


@pytest.mark.parametrize("position", [-0.5, 0.0, 0.37, 0.5, 0.99, 1.0, 1.5])
def test_positions_between_frames_and_outside_the_run(position, pictures):
    expected = c_api.draw_at(*pictures, position, effect=84, count=9)
    numpy.testing.assert_array_equal(orvanta.frame(*pictures, "84", position, count=9), expected)


def views(array):
    """The array as views the library reads in place and views it needs copied."""
    height, width, channels = array.shape
    bigger = numpy.zeros((height + 3, width + 5, channels), numpy.uint8)
    bigger[1:height + 1, 2:width + 2] = array
    every_other = numpy.zeros((height, 2 * width, channels), numpy.uint8)
    every_other[:, ::2] = array
    flipped = numpy.ascontiguousarray(array[::-1])
    reversed_channels = numpy.ascontiguousarray(array[..., ::-1])
    fortran = numpy.asfortranarray(array)
    return {
        "rows of a bigger array": bigger[1:height + 1, 2:width + 2],
        "flipped rows": flipped[::-1],
        "every other pixel": every_other[:, ::2],
        "channels reversed": reversed_channels[..., ::-1],
        "Fortran order": fortran,
    }


@pytest.mark.parametrize("view", list(views(noise(0, 3))))
@pytest.mark.parametrize("effect", [1, 3, 119, 152])
@pytest.mark.parametrize("channels, layout", [(3, None), (4, "bgra")])
def test_strided_pictures_and_outs(view, effect, channels, layout):
    from_, to = noise(3, channels), noise(4, channels)
    order = (layout or "rgb")[:3]
    expected = c_api.draw_at(from_, to, 0.5, order, effect=effect, count=COUNT)
    drawn = orvanta.frame(views(from_)[view], views(to)[view], effect, 0.5, count=COUNT, layout=layout)
    numpy.testing.assert_array_equal(drawn, expected)

    out = views(numpy.zeros_like(from_))[view]
    assert orvanta.frame(from_, to, effect, 0.5, count=COUNT, layout=layout, out=out) is out
    numpy.testing.assert_array_equal(out, expected)


def test_out_keeps_the_memory_around_it(pictures):
    height, width, _ = pictures[0].shape
    bigger = numpy.full((height + 2, width + 2, 3), 77, numpy.uint8)
    orvanta.frame(*pictures, 119, 0.5, out=bigger[1:-1, 1:-1])
    assert (bigger[0] == 77).all() and (bigger[-1] == 77).all()
    assert (bigger[:, 0] == 77).all() and (bigger[:, -1] == 77).all()


def test_pillow_pictures(pictures):
    # numpy.asarray of a Pillow image is read-only, which is all a picture needs to be.
    images = [Image.fromarray(picture) for picture in pictures]
    arrays = [numpy.asarray(image) for image in images]
    assert not arrays[0].flags.writeable
    expected = c_api.draw_at(*pictures, 0.5, effect=84, count=3)
    numpy.testing.assert_array_equal(orvanta.frame(*arrays, 84, 0.5, count=3), expected)
    numpy.testing.assert_array_equal(orvanta.frame(*images, 84, 0.5, count=3), expected)


# From the one picture to the other, whatever the effect's own run leaves
# undone.
@pytest.mark.parametrize("effect, run, layout", [
    (119, {}, None), (84, {}, "bgr"), (152, {"count": 12, "easing": "ease-out"}, None),
    (3, {"step": 5, "alpha": True, "reverse": True}, "rgba")])
def test_the_iterator_gives_the_frames_at_its_positions(effect, run, layout):
    channels = 4 if layout == "rgba" else 3
    pictures = noise(5, channels), noise(6, channels)
    count = c_api.frame_count(effect=effect, **run)
    iterator = orvanta.frames(*pictures, effect, layout=layout, **run)
    assert len(iterator) == iterator.count == count
    drawn = list(iterator)
    assert len(drawn) == count and len(iterator) == 0
    for index, frame in enumerate(drawn):
        expected = c_api.draw_at(*pictures, index / (count - 1), (layout or "rgb")[:3], effect=effect, **run)
        numpy.testing.assert_array_equal(frame, expected, err_msg="frame %d" % index)
    numpy.testing.assert_array_equal(drawn[0], pictures[0])
    numpy.testing.assert_array_equal(drawn[-1], pictures[1])
    with pytest.raises(StopIteration):
        next(iterator)


def test_the_iterator_keeps_its_own_copies(pictures):
    from_, to = (picture.copy() for picture in pictures)
    iterator = orvanta.frames(from_, to, 119, count=4)
    from_[:] = 0
    to[:] = 0
    numpy.testing.assert_array_equal(list(iterator)[-1], pictures[1])
