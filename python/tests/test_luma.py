# SPDX-License-Identifier: MIT
"""Soft, smooth and inverted wipes, wipe pictures and orvanta.luma against the C interface, byte for byte."""
import numpy
import pytest
from PIL import Image

import c_api
import orvanta
from conftest import HEIGHT, WIDTH, noise

# Positions of a plan of 9 frames and, 0.3, one between two of them: luma frames are drawn at the position itself.
POSITIONS = [0.0, 0.25, 0.3, 0.5, 0.875, 1.0]


def radial(height, width, dtype):
    """Levels rising from the middle outwards, a wipe picture of another size than the frames."""
    y, x = numpy.mgrid[0:height, 0:width]
    distance = numpy.hypot(y - height / 2, x - width / 2)
    top = numpy.iinfo(dtype).max
    return numpy.round(distance / distance.max() * top).astype(dtype)


@pytest.mark.parametrize("effect", [5, 84, 110])
@pytest.mark.parametrize("run", [dict(softness=0.3), dict(smooth=True), dict(softness=0.1, invert=True, reverse=True)],
                         ids=["soft", "smooth", "inverted and reversed"])
def test_wipe_frames_are_the_c_interfaces(effect, run, pictures):
    drawn = list(orvanta.frames(*pictures, effect, count=9, **run))
    for position in POSITIONS:
        expected = c_api.draw_at(*pictures, position, effect=effect, count=9, **run)
        numpy.testing.assert_array_equal(orvanta.frame(*pictures, effect, position, count=9, **run), expected,
                                         err_msg="position %g" % position)
        if (position * 8).is_integer():
            numpy.testing.assert_array_equal(drawn[int(position * 8)], expected, err_msg="frames() at %g" % position)
    numpy.testing.assert_array_equal(drawn[0], pictures[0])
    numpy.testing.assert_array_equal(drawn[-1], pictures[1])


def test_luma_is_the_c_interfaces_map():
    for effect, run in ((84, dict(count=9)), (110, dict(smooth=True, invert=True)), (5, dict(step=10, reverse=True))):
        levels = orvanta.luma(effect, (WIDTH, HEIGHT), **run)
        assert levels.dtype == numpy.uint16 and levels.shape == (HEIGHT, WIDTH)
        numpy.testing.assert_array_equal(levels, c_api.luma_map(effect, WIDTH, HEIGHT, **run))
        assert int(levels.max()) - int(levels.min()) > 30000
    moving = next(effect for effect in orvanta.effects() if not effect.luma)
    with pytest.raises(ValueError, match="luma"):
        orvanta.luma(moving, (WIDTH, HEIGHT))
    with pytest.raises(ValueError):
        orvanta.luma(84, (0, HEIGHT))


def test_a_wipe_picture_from_an_array_or_a_file_is_the_c_interfaces(tmp_path, pictures):
    sixteen = radial(30, 41, numpy.uint16)
    eight = radial(30, 41, numpy.uint8)
    pgm = tmp_path / "radial.pgm"
    pgm.write_bytes(b"P5 41 30 65535\n" + sixteen.astype(">u2").tobytes())
    png = tmp_path / "radial.png"
    Image.fromarray(eight).save(png)
    run = dict(count=9, softness=0.2)
    for position in POSITIONS:
        expected = c_api.draw_at(*pictures, position, effect=1, luma=sixteen, **run)
        for wipe in (sixteen, sixteen[:, ::-1][:, ::-1], "luma:" + str(pgm)):
            numpy.testing.assert_array_equal(orvanta.frame(*pictures, wipe, position, **run), expected)
        # 8-bit levels stand for themselves times 256, from an array or a file.
        eight_expected = c_api.draw_at(*pictures, position, effect=1, luma=eight.astype(numpy.uint16) << 8, **run)
        for wipe in (eight, "luma:" + str(png)):
            numpy.testing.assert_array_equal(orvanta.frame(*pictures, wipe, position, **run), eight_expected)
    frames = list(orvanta.frames(*pictures, sixteen, invert=True, **run))
    numpy.testing.assert_array_equal(frames[4], c_api.draw_at(*pictures, 0.5, effect=1, luma=sixteen, invert=True,
                                                              **run))


def test_wipe_pictures_that_are_not_greyscale_levels_are_refused(tmp_path, pictures):
    colour = tmp_path / "colour.png"
    Image.fromarray(noise(3, 3)).save(colour)
    for wipe, error in (("luma:" + str(colour), ValueError), ("luma:" + str(tmp_path / "none.pgm"), ValueError),
                        (numpy.zeros((4, 4), numpy.float32), TypeError), (numpy.zeros((4, 4, 3), numpy.uint8),
                                                                         ValueError),
                        (numpy.zeros((0, 4), numpy.uint8), ValueError)):
        with pytest.raises(error) as refusal:
            orvanta.frame(*pictures, wipe, 0.5)
        assert "\n" not in str(refusal.value)
    with pytest.raises(ValueError, match="colour.png"):
        orvanta.frames(*pictures, "luma:" + str(colour))
