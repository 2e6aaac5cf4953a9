"""The C interface of liborvanta through ctypes: the frames the module's are held to.

The library is the shared one of the same build, named by ORVANTA_LIBRARY.
Pictures go to it as C-contiguous top-down copies, so whatever the module
does with strides, row order or channel order is checked against the plain
case.
"""
import ctypes
import os
import pathlib
import runpy

import numpy

_LAYOUTS = {("rgb", 3): 3, ("rgb", 4): 2, ("bgr", 3): 1, ("bgr", 4): 0}
_EASINGS = {"linear": 0, "ease-in": 1, "ease-out": 2, "ease-in-out": 3, "ease": 4}


# The C structs as the ctypes example declares them, so that one
# declaration follows the header and the example is held to it here too.
_EXAMPLE = runpy.run_path(str(pathlib.Path(os.environ["ORVANTA_SOURCE_DIR"]) / "examples" / "python" / "reveal.py"),
                          run_name="reveal")
Image, Options, EffectInfo = _EXAMPLE["Image"], _EXAMPLE["Options"], _EXAMPLE["EffectInfo"]


def _load():
    library = ctypes.CDLL(os.environ["ORVANTA_LIBRARY"])
    library.orvanta_last_error.restype = ctypes.c_char_p
    library.orvanta_options_init.argtypes = [ctypes.POINTER(Options)]
    library.orvanta_plan_frame_count.argtypes = [ctypes.POINTER(Options)]
    library.orvanta_effect_describe.argtypes = [ctypes.c_int32, ctypes.POINTER(EffectInfo)]
    for name, position in (("orvanta_draw_frame", ctypes.c_int32), ("orvanta_draw_at", ctypes.c_double)):
        getattr(library, name).argtypes = [ctypes.POINTER(Image), ctypes.POINTER(Image), ctypes.POINTER(Options),
                                           position, ctypes.POINTER(Image)]
    return library


library = _load()


def options(effect, count=None, step=4, easing="linear", seed=0, handle=0, clear=None, alpha=False, reverse=False):
    """The C options of the module's keyword arguments (clear as 0xRRGGBB; easing a preset's name or a tuple of
    the four points of a cubic Bézier curve)."""
    result = Options()
    library.orvanta_options_init(ctypes.byref(result))
    result.effect = effect
    result.frames = count or 0
    result.step = step
    if isinstance(easing, tuple):
        result.easing = 5
        result.cubic_bezier[:] = easing
    else:
        result.easing = _EASINGS[easing]
    result.reverse = reverse
    result.clear = clear is not None
    result.clear_rgb = clear or 0
    result.seed = seed
    result.handle = handle
    result.alpha = alpha
    return result


def frame_count(**run):
    return library.orvanta_plan_frame_count(ctypes.byref(options(**run)))


def image(array, order):
    """A C image over a C-contiguous top-down array."""
    height, width, channels = array.shape
    return Image(array.ctypes.data, array.nbytes, width, height, width * channels, _LAYOUTS[order, channels], 0)


def _draw(function, from_, to, where, order, run):
    from_, to = numpy.ascontiguousarray(from_), numpy.ascontiguousarray(to)
    out = numpy.empty_like(from_)
    status = function(ctypes.byref(image(from_, order)), ctypes.byref(image(to, order)),
                      ctypes.byref(options(**run)), where, ctypes.byref(image(out, order)))
    assert status == 0, library.orvanta_last_error().decode()
    return out


def draw_frame(from_, to, index, order="rgb", **run):
    """Frame `index` of the plan, drawn by orvanta_draw_frame."""
    return _draw(library.orvanta_draw_frame, from_, to, index, order, run)


def draw_at(from_, to, position, order="rgb", **run):
    """The frame at `position`, drawn by orvanta_draw_at."""
    return _draw(library.orvanta_draw_at, from_, to, position, order, run)


def describe(number):
    info = EffectInfo()
    assert library.orvanta_effect_describe(number, ctypes.byref(info)) == 0
    return info
