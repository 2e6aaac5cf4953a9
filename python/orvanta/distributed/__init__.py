# SPDX-License-Identifier: MIT
"""Slideshows rendered on a Dask cluster.

One long show, split into segments that workers render side by side and
one of them joins without re-encoding::

    from dask.distributed import Client
    from orvanta.distributed import Slideshow, render_show

    client = Client("tcp://scheduler:8786")
    show = Slideshow(["a.jpg", "b.jpg", ...], "show.mp4", hold=2, effects="fade,dissolve", size=(1920, 1080))
    render_show(client, show, segments=8)

Many shows, one task each, as Dask futures (results, failures, retries)::

    futures = submit_shows(client, shows, retries=1)

A show is the words of ``orvanta-cli slideshow``: keywords are its flags
(``hold=2`` is ``--hold 2``), so a show renders to the same frames on the
cluster as from the shell. Every worker runs orvanta-cli, and reads and
writes the paths it is given: give them on storage every worker reaches.
"""
try:
    import distributed  # noqa: F401
except ImportError as missing:  # the rest of the package works without it
    raise ImportError("orvanta.distributed needs Dask's distributed scheduler (Debian: python3-distributed)") \
        from missing

from ._renderer import ShowFailed
from ._shows import Slideshow, render_show, submit_shows

__all__ = ["ShowFailed", "Slideshow", "render_show", "submit_shows"]
