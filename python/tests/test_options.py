# SPDX-License-Identifier: MIT
"""The keyword options against the library's option table, read through the C interface: every option Python
takes is a keyword of frame() and frames() with the table's default, in the docstrings and in the type stub;
integer-like numpy values are taken as integers; a frame whose effect fails raises EffectError."""
import ast
import os
import pathlib
import subprocess
import sys

import numpy
import pytest

import c_api
import orvanta
from conftest import noise

A, B = noise(1, 3), noise(2, 3)
OPTIONS = [row for row in c_api.python_options() if row["type"] != "effect"]
STUB = pathlib.Path(os.environ["ORVANTA_BUILD_DIR"]) / "python" / "orvanta" / "__init__.pyi"


def python_default(row):
    """The table's default text as the value Python passes."""
    text = row["default"]
    if not text:
        return None
    return {"integer": int, "number": float, "seconds": float, "switch": lambda t: t == "1"}.get(row["type"], str)(text)


def test_the_table_gives_python_its_options():
    assert [row["name"] for row in OPTIONS] == ["step", "count", "easing", "reverse", "softness", "smooth", "invert", "clear",
                                                "seed", "pattern_seed", "alpha", "layout"]


@pytest.mark.parametrize("row", OPTIONS, ids=lambda row: row["name"])
def test_every_keyword_takes_its_default_and_draws_what_no_keyword_draws(row):
    names = [row["name"]] + ([row["alias"]] if row["alias"] else [])
    plain = orvanta.frame(A, B, 169, 0.5)
    for name in names:
        numpy.testing.assert_array_equal(orvanta.frame(A, B, 169, 0.5, **{name: python_default(row)}), plain)
        assert len(orvanta.frames(A, B, 169, **{name: python_default(row)})) == len(orvanta.frames(A, B, 169))
    for function in (orvanta.frame, orvanta.frames):
        assert "\n%s: " % row["name"] in function.__doc__


def keywords_of(function):
    """The keyword-only parameters of a function of the stub, with their defaults."""
    tree = ast.parse(STUB.read_text())
    found = next(node for node in tree.body if isinstance(node, ast.FunctionDef) and node.name == function)
    return {arg.arg: ast.literal_eval(default) for arg, default in zip(found.args.kwonlyargs, found.args.kw_defaults)}


@pytest.mark.parametrize("function, own", [("frame", {"out": None}), ("frames", {})])
def test_the_stub_has_every_keyword_with_its_default(function, own):
    expected = dict(own)
    expected.update({row["name"]: python_default(row) for row in OPTIONS})
    expected.update({row["alias"]: None for row in OPTIONS if row["alias"]})
    assert keywords_of(function) == expected
    choices = {row["name"]: row["choices"] for row in OPTIONS if row["choices"]}
    for name, values in choices.items():
        assert "Literal[%s]" % ", ".join('"%s"' % value for value in values) in STUB.read_text(), name


def test_numpy_integers_are_integers():
    plain = orvanta.frame(A, B, 84, 0.5, count=5, seed=7, clear=0x102030)
    numbered = orvanta.frame(A, B, numpy.int64(84), 0.5, count=numpy.int16(5), seed=numpy.uint32(7),
                             clear=numpy.int32(0x102030))
    numpy.testing.assert_array_equal(numbered, plain)
    assert orvanta.effect(numpy.uint8(84)).slug == "elliptic-reveal-out-from-centre"
    numpy.testing.assert_array_equal(orvanta.frame(A, B, 84, 0.5, alpha=numpy.bool_(False)), orvanta.frame(A, B, 84, 0.5))


def test_a_frame_whose_effect_fails_raises_effect_error():
    script = """
import numpy, orvanta
a = numpy.zeros((6, 8, 3), numpy.uint8)
try:
    orvanta.frame(a, a + 1, 84, 0.5, count=5)
except orvanta.EffectError as error:
    assert isinstance(error, RuntimeError)
    print(error)
failures = 0
frames = orvanta.frames(a, a + 1, 84, count=5)
for _ in range(5):
    try:
        next(frames)
    except orvanta.EffectError:
        failures += 1
print(failures, len(frames))
"""
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True,
                         env=dict(os.environ, ORVANTA_TEST_RAISING_EFFECT="84"))
    # The frames between the two pictures fail; the pictures themselves do not.
    assert run.stdout == ("effect 84 failed in frame 3 of 5: the effect raised an error on purpose "
                          "(ORVANTA_TEST_RAISING_EFFECT)\n3 0\n")
