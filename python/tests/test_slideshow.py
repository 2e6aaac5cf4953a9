# SPDX-License-Identifier: MIT
"""examples/python/slideshow.py writes the show it is asked for."""
import os
import pathlib
import runpy
import subprocess
import sys
import types

import numpy
import pytest
from PIL import Image

import orvanta

SOURCE = pathlib.Path(os.environ["ORVANTA_SOURCE_DIR"])
SCRIPT = SOURCE / "examples" / "python" / "slideshow.py"
PHOTOS = [SOURCE / "Photos" / name for name in ("a.jpg", "b.jpg", "c.jpg")]


def example():
    # The script's functions, without running it as a program.
    return types.SimpleNamespace(**runpy.run_path(str(SCRIPT), run_name="slideshow"))


def test_slideshow_writes_an_animated_webp(tmp_path):
    out = tmp_path / "show.webp"
    subprocess.run([sys.executable, str(SCRIPT), *map(str, PHOTOS), "--out", str(out), "--size", "64x48",
                    "--effect", "fade,84", "--frames", "4", "--speed", "30", "--hold", "200"], check=True)
    pictures = [example().load(photo, (64, 48)) for photo in PHOTOS]
    with Image.open(out) as show:
        assert show.size == (64, 48) and show.is_animated
        # The encoder may merge equal frames; their times add up all the same.
        durations, shown = [], []
        for index in range(show.n_frames):
            show.seek(index)
            shown.append(numpy.asarray(show.convert("RGB")))
            # Known once the frame is loaded.
            durations.append(show.info["duration"])
    assert sum(durations) == 2 * (3 * 30 + 200)
    numpy.testing.assert_array_equal(shown[0], orvanta.frame(pictures[0], pictures[1], "fade", 0, count=4))
    numpy.testing.assert_array_equal(shown[-1], pictures[2])


def test_slideshow_refuses_an_unknown_effect(tmp_path):
    run = subprocess.run([sys.executable, str(SCRIPT), *map(str, PHOTOS[:2]), "--out", str(tmp_path / "x.webp"),
                          "--effect", "sparkle"], stderr=subprocess.PIPE, text=True)
    assert run.returncode == 1 and 'no effect is named "sparkle"' in run.stderr
    assert not (tmp_path / "x.webp").exists()
