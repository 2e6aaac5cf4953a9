# SPDX-License-Identifier: MIT
"""Shows as the client hands them to the cluster."""
import os
import pathlib
import shutil
import tempfile
import uuid

from ._renderer import Attached, ShowFailed, render


def _input(item):
    """A picture or soundtrack as a word for the renderer: a path made
    absolute, or the bytes of a file object that has no path to open."""
    if isinstance(item, (str, os.PathLike)):
        path = os.fspath(item)
        if "://" in path:
            raise ValueError(f"{path}: give a path or a file object, not a URL")
        if path == "-":
            raise ValueError("standard input cannot reach the workers: give the picture as a path or file object")
        return os.path.abspath(path)
    if hasattr(item, "read"):
        name = getattr(item, "name", None)
        if isinstance(name, str) and os.path.isfile(name):
            return os.path.abspath(name)
        return Attached(item.read(), pathlib.PurePath(name).suffix if isinstance(name, str) else "")
    raise TypeError(f"a picture is a path or a binary file object, not {type(item).__name__}")


def _flag_words(name, value):
    if value is None or value is False:
        return []
    flag = "--" + name.replace("_", "-")
    if value is True:
        return [flag]
    if name == "size" and isinstance(value, (tuple, list)):
        value = "x".join(map(str, value))
    elif isinstance(value, (tuple, list)):
        value = ",".join(map(str, value))
    return [flag, str(value)]


class Slideshow:
    """One show: its pictures (paths or file objects), the video it is
    written to, and the flags of ``orvanta-cli slideshow`` as keywords:
    ``hold``, ``duration``, ``effects`` ("fade,84" or a list), ``easing``,
    ``seed``, ``size`` ("WxH" or (width, height)), ``fps``, ``fit``,
    ``clear``, ``crf``, ``preset``, and ``audio`` (a path or file object)."""

    def __init__(self, pictures, out, *, audio=None, **flags):
        if not pictures:
            raise ValueError("a show needs at least one picture")
        self.pictures = [_input(picture) for picture in pictures]
        self.out = os.path.abspath(os.fspath(out))
        self.audio = None if audio is None else _input(audio)
        self.flags = flags

    def words(self):
        """The renderer's words for the show, but --out."""
        words = []
        for name, value in self.flags.items():
            words += _flag_words(name, value)
        if self.audio is not None:
            words += ["--audio", self.audio]
        return words + ["--"] + self.pictures


def _task_key(kind):
    return f"orvanta-{kind}-{uuid.uuid4().hex}"


def submit_shows(client, shows, *, renderer=None, retries=None):
    """Renders each show as one task; a future per show, in order.

    A future's result is the show's output path; a show that fails raises
    ShowFailed with the renderer's message from ``future.result()`` and
    fails no other. The output is written under a temporary name and takes
    its own only when complete. `retries` is Dask's, for failures the task
    raises; a task whose worker dies is rescheduled by the scheduler in any
    case. `renderer`: orvanta-cli's path on the workers (default: PATH)."""
    cwd = os.getcwd()
    return [client.submit(render, ["--out", show.out] + show.words(), cwd, renderer, key=_task_key("show"),
                          pure=False, retries=retries) for show in shows]


def render_show(client, show, segments=None, *, renderer=None):
    """Renders one show split into `segments` (default: the cluster's
    threads, at most one a picture) and joins them; the output's path.

    Each segment is a run of whole pictures with their transitions,
    rendered as a video of its own by a task, starting on a key frame and
    encoded as the whole show would be; a last task copies them, in order,
    into the output with the soundtrack, re-encoding nothing. The segments
    go to a hidden folder beside the output, removed at the end whatever
    happens. Raises ShowFailed with the renderer's message."""
    if segments is None:
        segments = sum(client.nthreads().values())
    return _render_in_segments(client, show.words(), show.out, os.getcwd(), min(segments, len(show.pictures)),
                               renderer)


def _render_in_segments(client, words, out, cwd, segments, renderer):
    if segments <= 1:
        return client.submit(render, ["--out", out] + words, cwd, renderer, key=_task_key("show"),
                             pure=False).result()
    here = pathlib.Path(cwd, out)
    try:
        folder = tempfile.mkdtemp(prefix=f".{here.name}.segments-", dir=here.parent)
    except OSError as error:
        raise ShowFailed(f"orvanta-cli slideshow: {out}: no folder for the segments beside it ({error.strerror})",
                         4) from error
    futures = []
    try:
        for index in range(1, segments + 1):
            segment = os.path.join(folder, f"{index}{here.suffix}")
            futures.append(client.submit(render, ["--out", segment, "--segment", f"{index}/{segments}"] + words, cwd,
                                         renderer, key=_task_key(f"segment-{index}-of-{segments}"), pure=False))
        joined = client.submit(render, ["--out", out, "--join", folder] + words, cwd, renderer, *futures,
                               key=_task_key("join"), pure=False)
        futures.append(joined)
        return joined.result()
    finally:
        client.cancel(futures)
        shutil.rmtree(folder, ignore_errors=True)
