# SPDX-License-Identifier: MIT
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
Image, Options, EffectInfo, LumaPicture = (_EXAMPLE[name] for name in ("Image", "Options", "EffectInfo", "LumaPicture"))


class OptionInfo(ctypes.Structure):
    """A row of the option table, as orvanta_option_describe gives it."""
    _fields_ = [("name", ctypes.c_char_p), ("type", ctypes.c_int32), ("interfaces", ctypes.c_uint32),
                ("required", ctypes.c_uint32), ("default_value", ctypes.c_char_p), ("minimum", ctypes.c_double),
                ("maximum", ctypes.c_double), ("choice_count", ctypes.c_int32),
                ("choices", ctypes.POINTER(ctypes.c_char_p)), ("alias", ctypes.c_char_p), ("short_flag", ctypes.c_char),
                ("value_name", ctypes.c_char_p), ("controllable", ctypes.c_int32), ("summary", ctypes.c_char_p),
                ("details", ctypes.c_char_p), ("in_options", ctypes.c_int32)]


_INTERFACE_PYTHON = 1 << 1
_OPTION_TYPES = ["integer", "number", "seconds", "switch", "choice", "effect", "effect list", "colour", "size", "rate",
                 "text", "path", "easing"]


def _load():
    library = ctypes.CDLL(os.environ["ORVANTA_LIBRARY"])
    library.orvanta_last_error.restype = ctypes.c_char_p
    library.orvanta_options_init_size.argtypes = [ctypes.POINTER(Options), ctypes.c_size_t]
    library.orvanta_plan_frame_count.argtypes = [ctypes.POINTER(Options)]
    library.orvanta_effect_describe.argtypes = [ctypes.c_int32, ctypes.POINTER(EffectInfo)]
    library.orvanta_option_describe.argtypes = [ctypes.c_int32, ctypes.POINTER(OptionInfo)]
    for name, position in (("orvanta_draw_frame", ctypes.c_int32), ("orvanta_draw_at", ctypes.c_double)):
        getattr(library, name).argtypes = [ctypes.POINTER(Image), ctypes.POINTER(Image), ctypes.POINTER(Options),
                                           position, ctypes.POINTER(Image)]
    library.orvanta_luma_map.argtypes = [ctypes.c_int32, ctypes.c_int32, ctypes.c_int32, ctypes.POINTER(Options),
                                         ctypes.POINTER(ctypes.c_uint16)]
    return library


library = _load()


def options(effect, count=None, step=4, easing="linear", seed=0, pattern_seed=0, clear=None, alpha=False,
            reverse=False, softness=0.0, smooth=False, invert=False, luma=None):
    """The C options of the module's keyword arguments (clear as 0xRRGGBB; easing a preset's name or the four points
    of a cubic Bezier curve as a tuple; luma a 2-D uint8 or uint16 array, a wipe picture, in place of the effect)."""
    result = Options()
    library.orvanta_options_init_size(ctypes.byref(result), ctypes.sizeof(Options))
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
    result.pattern_seed = pattern_seed
    result.alpha = alpha
    result.softness = softness
    result.smooth = smooth
    result.invert = invert
    if luma is not None:
        # Kept with the struct, which holds only its address.
        result.wipe = numpy.ascontiguousarray(luma)
        result.wipe_picture = LumaPicture(result.wipe.ctypes.data, result.wipe.shape[1], result.wipe.shape[0],
                                          result.wipe.strides[0], result.wipe.itemsize * 8)
        result.luma = ctypes.addressof(result.wipe_picture)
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


def luma_map(effect, width, height, **run):
    """The map orvanta_luma_map gives, height x width uint16."""
    out = numpy.empty((height, width), numpy.uint16)
    status = library.orvanta_luma_map(effect, width, height, ctypes.byref(options(effect, **run)),
                                      out.ctypes.data_as(ctypes.POINTER(ctypes.c_uint16)))
    assert status == 0, library.orvanta_last_error().decode()
    return out


def describe(number):
    info = EffectInfo()
    assert library.orvanta_effect_describe(number, ctypes.byref(info)) == 0
    return info


def python_options():
    """The rows of the library's option table that Python takes, in order: name, type, default text, alias."""
    rows = []
    for index in range(library.orvanta_option_count()):
        info = OptionInfo()
        assert library.orvanta_option_describe(index, ctypes.byref(info)) == 0
        if info.interfaces & _INTERFACE_PYTHON:
            rows.append({"name": info.name.decode(), "type": _OPTION_TYPES[info.type],
                         "default": info.default_value.decode(), "alias": info.alias.decode(),
                         "choices": [info.choices[i].decode() for i in range(info.choice_count)]})
    return rows
