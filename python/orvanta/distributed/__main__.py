# SPDX-License-Identifier: MIT
"""python3 -m orvanta.distributed slideshow --scheduler ADDRESS --segments N FLAGS... PICTURE...

Every flag but these three is orvanta-cli slideshow's, passed on as it
stands: the workers run orvanta-cli in this folder, so relative paths mean
what they mean here (on storage they share with it).
"""
import argparse
import os
import sys

from . import ShowFailed
from ._shows import _render_in_segments

PROGRAM = "python3 -m orvanta.distributed"


def main(arguments=None):
    parser = argparse.ArgumentParser(prog=PROGRAM, description="Orvanta's slideshows rendered on a Dask cluster.")
    commands = parser.add_subparsers(dest="command", required=True)
    slideshow = commands.add_parser(
        "slideshow", allow_abbrev=False, help="one show, rendered in segments on the cluster",
        description="orvanta-cli slideshow's show, rendered in segments by the cluster's workers and joined "
                    "without re-encoding. Every other flag and the pictures are orvanta-cli slideshow's "
                    "(orvanta-cli slideshow --help lists them).")
    slideshow.add_argument("--scheduler", required=True, metavar="ADDRESS",
                           help="the Dask scheduler, such as tcp://127.0.0.1:8786")
    slideshow.add_argument("--segments", type=int, required=True, metavar="N",
                           help="how many segments: at most one a picture, and about the cluster's threads")
    slideshow.add_argument("--renderer", metavar="PATH", help="orvanta-cli on the workers (default: their PATH)")
    slideshow.add_argument("-o", "--out", required=True, metavar="OUT", help="the video, as orvanta-cli's --out")
    options, words = parser.parse_known_args(arguments)
    if "-" in words:
        parser.exit(2, f"{PROGRAM} slideshow: standard input cannot reach the workers: give pictures as paths\n")
    if options.segments < 1:
        parser.exit(2, f"{PROGRAM} slideshow: --segments takes a whole number from 1\n")

    from distributed import Client

    with Client(options.scheduler) as client:
        try:
            out = _render_in_segments(client, words, options.out, os.getcwd(), options.segments, options.renderer)
        except ShowFailed as failure:
            print(failure, file=sys.stderr)
            return failure.exit_code if failure.exit_code > 0 else 1
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
