"""Orvanta's 176 picture transitions, drawn into numpy arrays."""

from typing import Iterator, Literal, Optional, Sequence, Tuple, Union

import numpy
import numpy.typing

__version__: str

PictureArray = numpy.typing.NDArray[numpy.uint8]
# Anything numpy.asarray takes as a picture: an ndarray, a Pillow image.
PictureLike = Union[PictureArray, numpy.typing.ArrayLike]
EffectLike = Union["Effect", int, str]
# A preset, or "cubic-bezier(x1, y1, x2, y2)" with each number from 0 to 1.
Easing = Union[Literal["linear", "ease", "ease-in", "ease-out", "ease-in-out"], str]
Layout = Literal["rgb", "rgba", "bgr", "bgra"]
Colour = Union[int, Tuple[int, int, int]]

class Effect:
    """One of the library's effects. Records compare equal when their numbers are equal."""

    @property
    def number(self) -> int:
        """The effect's number, 1 to 176: what identifies it."""
    @property
    def name(self) -> str:
        """Its name, as the test bench shows it (names are not unique)."""
    @property
    def slug(self) -> str:
        """Its unique short name, such as "expand-from-right"."""
    @property
    def family(self) -> str:
        """The family it belongs to, such as "Pixel effects"."""
    @property
    def bits_per_pixel(self) -> int:
        """24 or 32: the pixel format the effect works on."""
    @property
    def built(self) -> bool:
        """False while this build has no procedure for the effect."""
    @property
    def luma(self) -> bool:
        """Whether one greyscale wipe picture describes the effect whole: it reveals the picture pixel
        by pixel and never turns a pixel back."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class FrameIterator(Iterator[PictureArray]):
    """The frames of one run, each drawn when it is asked for.

    len() is the number of frames still to come.
    """

    def __iter__(self) -> "FrameIterator": ...
    def __next__(self) -> PictureArray:
        """Draws the next frame (with the GIL released)."""
    def __len__(self) -> int:
        """The number of frames still to come."""
    @property
    def count(self) -> int:
        """The number of frames of the whole run."""

def effects() -> list[Effect]:
    """All 176 effects in number order."""

def effect(effect: EffectLike) -> Effect:
    """The effect a number (119) or a slug ("fade", or the number as text) names.

    Raises ValueError when it names none.
    """

def frame(
    from_: PictureLike,
    to: PictureLike,
    effect: EffectLike,
    position: float,
    *,
    count: Optional[int] = None,
    step: int = 4,
    easing: Easing = "linear",
    seed: int = 0,
    handle: int = 0,
    clear: Optional[Colour] = None,
    alpha: bool = False,
    reverse: bool = False,
    layout: Optional[Layout] = None,
    out: Optional[PictureArray] = None,
) -> PictureArray:
    """One frame of the transition from from_ to to, drawn on demand.

    position runs from 0 (from_ itself) to 1 (to itself), the effect's own
    frames spread over the time between; a plan of N frames (count=N) has
    positions k / (N - 1), others go to the nearest. easing is a preset or
    "cubic-bezier(x1, y1, x2, y2)"; reverse plays the transition backwards
    (position p is the forward frame at 1 - p with the pictures swapped).
    The frame has the
    pictures' shape and channel order; with out= it is drawn into out, which
    is returned. Raises TypeError for arrays that are not uint8 and
    ValueError, with the library's message, for what it refuses.
    """

def frames(
    from_: PictureLike,
    to: PictureLike,
    effect: EffectLike,
    *,
    count: Optional[int] = None,
    step: int = 4,
    easing: Easing = "linear",
    seed: int = 0,
    handle: int = 0,
    clear: Optional[Colour] = None,
    alpha: bool = False,
    reverse: bool = False,
    layout: Optional[Layout] = None,
) -> FrameIterator:
    """An iterator over the frames at positions k / (count - 1), from from_ to to, each a new array."""
