# SPDX-License-Identifier: MIT
"""Every misuse raises TypeError or ValueError with a message that says what was wrong."""
import re

import numpy
import pytest

import orvanta
from conftest import noise

A, B = noise(1, 3), noise(2, 3)
LAST = len(orvanta.effects())
EFFECTS = f"effect must be an effect's number from 1 to {LAST} or its slug (orvanta-cli list names them)"


def draw(**change):
    """frame() and, where its arguments allow, frames(), with one argument changed."""
    arguments = dict(from_=A, to=B, effect=119, position=0.5)
    arguments.update(change)
    return orvanta.frame(**arguments)


def iterate(**change):
    arguments = dict(from_=A, to=B, effect=119)
    arguments.update(change)
    return orvanta.frames(**arguments)


# Arguments frame() and frames() share: both refuse them, frames() before
# its first frame.
SHARED = [
    ({"from_": A.astype(numpy.float32)}, TypeError, "from_ must have dtype uint8, not float32"),
    ({"to": [[[1, 2, 3]]]}, TypeError, "to must have dtype uint8, not int64"),
    ({"to": object()}, TypeError, "to must have dtype uint8, not object"),
    ({"from_": A[:, :, 0]}, ValueError, "from_ must have the shape height x width x 3 (or 4), not (23, 37)"),
    ({"to": noise(2, 5)}, ValueError, "to must have the shape height x width x 3 (or 4), not (23, 37, 5)"),
    ({"to": noise(2, 4)}, ValueError, "from_ has 3 channels but to has 4"),
    ({"from_": A[:0], "to": B[:0]}, ValueError, "an image must be at least 1 x 1 pixels, not 37 x 0"),
    ({"effect": 0}, ValueError, f"{EFFECTS}, not 0"),
    ({"effect": LAST + 1}, ValueError, f"{EFFECTS}, not {LAST + 1}"),
    ({"effect": 2 ** 40}, ValueError, f"{EFFECTS}, not 1099511627776"),
    ({"effect": 2 ** 100}, ValueError, f"{EFFECTS}, not 1267650600228229401496703205376"),
    ({"effect": True}, TypeError, "effect must be an Effect, a number or a slug, not bool"),
    ({"effect": "fades"}, ValueError, 'no effect is named "fades"'),
    ({"effect": 1.5}, TypeError, "effect must be an Effect, a number or a slug, not float"),
    ({"effect": None}, TypeError, "effect must be an Effect, a number or a slug, not NoneType"),
    ({"count": 1}, ValueError, "count must be a whole number from 2 to 10000, not 1"),
    ({"count": 10001}, ValueError, "count must be a whole number from 2 to 10000, not 10001"),
    ({"count": 0}, ValueError, "count must be a whole number from 2 to 10000, not 0"),
    ({"count": 5.0}, TypeError, "count must be an integer, not float"),
    ({"step": 0}, ValueError, "step must be a whole number from 1 to 2147483547, not 0"),
    ({"easing": "fast"}, ValueError, "easing must be linear, ease-in, ease-out, ease-in-out, ease or cubic-bezier(x1, "
                                     "y1, x2, y2) with each number from 0 to 1, not fast"),
    ({"easing": "cubic-bezier(0.5, -0.5, 0.5, 1.5)"}, ValueError, "easing must be linear, ease-in, ease-out, "
                                                                   "ease-in-out, ease or cubic-bezier"),
    ({"easing": 3}, TypeError, "easing must be a str, not int"),
    ({"layout": "grb"}, ValueError, "layout must be rgb, rgba, bgr or bgra, not grb"),
    ({"layout": "bgra"}, ValueError, 'layout "bgra" does not fit pictures of 3 channels'),
    ({"clear": (1, 2)}, ValueError, "clear must be None, a colour 0xRRGGBB or a (red, green, blue) tuple"),
    ({"clear": (1, 2, 256)}, ValueError, "clear must be None"),
    ({"clear": 0x1000000}, ValueError, "clear must be None"),
    ({"clear": "red"}, TypeError, "clear must be None"),
    # A colour is no switch, and a number beyond 64 bits is refused as any other out of range.
    ({"clear": True}, TypeError, "clear must be None, a colour 0xRRGGBB or a (red, green, blue) tuple of 0 to 255, not bool"),
    ({"clear": 2 ** 100}, ValueError, "clear must be None, a colour 0xRRGGBB or a (red, green, blue) tuple of 0 to 255, not 1267650600228229401496703205376"),
    ({"clear": (1, 2, True)}, TypeError, "clear must be None, a colour 0xRRGGBB or a (red, green, blue) tuple of 0 to 255, not bool"),
    ({"seed": -1}, ValueError, "seed must be a whole number from 0 to 4294967295, not -1"),
    ({"seed": 2 ** 100}, ValueError, "seed must be a whole number from 0 to 4294967295, not 1267650600228229401496703205376"),
    ({"seed": True}, TypeError, "seed must be an integer, not bool"),
    ({"pattern_seed": 2 ** 32}, ValueError, "pattern_seed must be a whole number from 0 to 4294967295, not 4294967296"),
    ({"handle": -1}, ValueError, "handle must be a whole number from 0 to 4294967295, not -1"),
    ({"alpha": 1}, TypeError, "alpha must be True or False, not int"),
]

OUT_AND_POSITION = [
    ({"to": B[:20]}, ValueError, "from is 37 x 23 but to is 37 x 20"),
    ({"out": bytearray(A.nbytes)}, TypeError, "out must be a numpy array, not bytearray"),
    ({"out": numpy.zeros(A.shape, numpy.int16)}, TypeError, "out must have dtype uint8, not int16"),
    ({"out": numpy.zeros((23, 36, 3), numpy.uint8)}, ValueError, "out differs in shape from from_"),
    ({"out": numpy.zeros((23, 37, 4), numpy.uint8)}, ValueError, "out differs in shape from from_"),
    ({"out": numpy.zeros(A.size, numpy.uint8)}, ValueError, "out must have the shape height x width x 3 (or 4), not (2553,)"),
    ({"out": A}, ValueError, "out shares memory with from or to"),
    ({"position": float("nan")}, ValueError, "the position is not a number"),
    ({"position": "half"}, TypeError, "incompatible function arguments"),
]


@pytest.mark.parametrize("change, error, message", SHARED + OUT_AND_POSITION)
def test_frame_refuses(change, error, message):
    with pytest.raises(error, match="^" + _pattern(message)):
        draw(**change)


@pytest.mark.parametrize("change, error, message", SHARED + [
    ({"to": B[:20]}, ValueError, "from is 37 x 23 but to is 37 x 20")])
def test_frames_refuses_before_the_first_frame(change, error, message):
    with pytest.raises(error, match="^" + _pattern(message)):
        iterate(**change)


def test_read_only_out_is_refused_and_left_alone():
    out = numpy.zeros_like(A)
    out.flags.writeable = False
    with pytest.raises(ValueError, match="^out is read-only$"):
        draw(out=out)
    assert not out.any()


def test_a_refused_frame_leaves_out_as_it_was():
    out = numpy.full_like(A, 9)
    with pytest.raises(ValueError):
        draw(out=out, to=B[:, :30], position=0.5)
    assert (out == 9).all()


@pytest.mark.parametrize("call, name", [(draw, "frame"), (iterate, "frames")])
def test_a_keyword_no_option_has_is_refused(call, name):
    with pytest.raises(TypeError, match=re.escape(name + "() got an unexpected keyword argument 'sed'")):
        call(sed=1)
    with pytest.raises(TypeError, match=re.escape(name + "() got pattern_seed and handle, two names of one option")):
        call(pattern_seed=1, handle=2)


def _pattern(message):
    # Messages with "incompatible function arguments" come from pybind11 and
    # start with the function's name.
    return (".*" if message.startswith("incompatible") else "") + re.escape(message)
