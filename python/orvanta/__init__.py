# SPDX-License-Identifier: MIT
"""Orvanta's 176 picture transitions, drawn into numpy arrays.

    import numpy, orvanta
    from PIL import Image

    a = numpy.asarray(Image.open("a.jpg").convert("RGB"))
    b = numpy.asarray(Image.open("b.jpg").convert("RGB"))
    for picture in orvanta.frames(a, b, "fade", count=25):
        ...                      # uint8 arrays of a's shape, RGB
    middle = orvanta.frame(a, b, 119, 0.5, count=25)

Arrays are uint8, height x width x 3 (RGB) or x 4 (RGBA), or blue first with
layout="bgr" / "bgra" (OpenCV). Frames are drawn with the GIL released, so
several threads draw at once.
"""

from ._orvanta import Effect, EffectError, FrameIterator, __version__, effect, effects, frame, frames, luma

__all__ = ["Effect", "EffectError", "FrameIterator", "effect", "effects", "frame", "frames", "luma"]
