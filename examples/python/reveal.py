#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs one Orvanta effect from Python through the C interface with ctypes.

Usage: reveal.py LIBRARY [EFFECT]
LIBRARY is the path of liborvanta.so (for example <prefix>/lib/liborvanta.so).
Draws the run frame by frame into a bytearray, checks that it ends on the
incoming picture, and shows that misuse comes back as a status and message.
"""
import ctypes
import sys

OK, DONE, BUFFER_TOO_SMALL = 0, 1, -2
BGRA32, TOP_DOWN = 0, 0
EASE_OUT = 2


class Image(ctypes.Structure):
    _fields_ = [("pixels", ctypes.c_void_p), ("size_bytes", ctypes.c_size_t), ("width", ctypes.c_int32),
                ("height", ctypes.c_int32), ("stride", ctypes.c_size_t), ("layout", ctypes.c_int32),
                ("row_order", ctypes.c_int32)]


class Options(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("effect", ctypes.c_int32), ("step", ctypes.c_int32),
                ("frames", ctypes.c_int32), ("easing", ctypes.c_int32), ("clear", ctypes.c_int32),
                ("clear_rgb", ctypes.c_uint32), ("seed", ctypes.c_uint32), ("pattern_seed", ctypes.c_uint32),
                ("alpha", ctypes.c_int32), ("reverse", ctypes.c_int32), ("cubic_bezier", ctypes.c_double * 4),
                ("softness", ctypes.c_double), ("smooth", ctypes.c_int32), ("invert", ctypes.c_int32),
                ("luma", ctypes.c_void_p)]


class LumaPicture(ctypes.Structure):
    _fields_ = [("levels", ctypes.c_void_p), ("width", ctypes.c_int32), ("height", ctypes.c_int32),
                ("stride", ctypes.c_size_t), ("bits", ctypes.c_int32)]


class Frame(ctypes.Structure):
    _fields_ = [("index", ctypes.c_int32), ("part_width", ctypes.c_int32), ("part_height", ctypes.c_int32),
                ("progress", ctypes.c_int32)]


class EffectInfo(ctypes.Structure):
    _fields_ = [("number", ctypes.c_int32), ("name", ctypes.c_char_p), ("slug", ctypes.c_char_p),
                ("family", ctypes.c_char_p), ("bits_per_pixel", ctypes.c_int32), ("luma", ctypes.c_int32)]


def load(path):
    library = ctypes.CDLL(path)
    library.orvanta_last_error.restype = ctypes.c_char_p
    library.orvanta_status_name.restype = ctypes.c_char_p
    library.orvanta_effect_describe.argtypes = [ctypes.c_int32, ctypes.POINTER(EffectInfo)]
    library.orvanta_version.restype = ctypes.c_char_p
    library.orvanta_options_init_size.argtypes = [ctypes.POINTER(Options), ctypes.c_size_t]
    library.orvanta_transition_create.argtypes = [ctypes.POINTER(Image), ctypes.POINTER(Image),
                                                  ctypes.POINTER(Options), ctypes.POINTER(ctypes.c_void_p)]
    library.orvanta_transition_next_frame.argtypes = [ctypes.c_void_p, ctypes.POINTER(Frame)]
    library.orvanta_transition_frame_count.argtypes = [ctypes.c_void_p]
    library.orvanta_transition_destroy.argtypes = [ctypes.c_void_p]
    return library


def image(buffer, width, height):
    pixels = (ctypes.c_char * len(buffer)).from_buffer(buffer)
    return Image(ctypes.cast(pixels, ctypes.c_void_p), len(buffer), width, height, width * 4, BGRA32, TOP_DOWN)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    library = load(sys.argv[1])
    width, height = 40, 30
    shown = bytearray((i * 7) % 256 for i in range(width * height * 4))
    incoming = bytearray((255 - i) % 256 for i in range(width * height * 4))
    display, picture = image(shown, width, height), image(incoming, width, height)

    options = Options()
    library.orvanta_options_init_size(ctypes.byref(options), ctypes.sizeof(Options))
    options.effect = int(sys.argv[2]) if len(sys.argv) > 2 else 165
    options.frames = 12
    options.easing = EASE_OUT

    run = ctypes.c_void_p()
    status = library.orvanta_transition_create(ctypes.byref(display), ctypes.byref(picture), ctypes.byref(options),
                                               ctypes.byref(run))
    if status != OK:
        sys.exit("reveal.py: " + library.orvanta_last_error().decode())
    frame, progress = Frame(), []
    while library.orvanta_transition_next_frame(run, ctypes.byref(frame)) == OK:
        progress.append(frame.progress)
    frames = library.orvanta_transition_frame_count(run)
    library.orvanta_transition_destroy(run)
    if len(progress) != frames or progress != sorted(progress) or progress[-1] <= 100:
        sys.exit("reveal.py: unexpected progress %s" % progress)
    if any(shown[i] != incoming[i] for i in range(len(shown)) if i % 4 != 3):
        sys.exit("reveal.py: the last frame is not the picture")

    # A picture smaller than it claims to be is refused, not read past its end.
    short = image(bytearray(100), width, height)
    status = library.orvanta_transition_create(ctypes.byref(display), ctypes.byref(short), ctypes.byref(options),
                                               ctypes.byref(run))
    if status != BUFFER_TOO_SMALL:
        sys.exit("reveal.py: a short buffer gave %s" % library.orvanta_status_name(status).decode())
    refusal = library.orvanta_last_error().decode()

    info = EffectInfo()
    library.orvanta_effect_describe(options.effect, ctypes.byref(info))
    print('liborvanta %s, effect %d "%s": %d frames, ends on the picture; refused: %s' % (
        library.orvanta_version().decode(), info.number, info.name.decode(), frames, refusal))


if __name__ == "__main__":
    main()
