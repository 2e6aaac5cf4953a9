#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A slideshow of pictures as an animated WebP, with Orvanta's transitions between them.

Usage: slideshow.py PICTURE PICTURE... --out SHOW.webp [--size WxH] [--effect E[,E...]]
                    [--frames N] [--speed MS] [--hold MS] [--quality Q]

Each picture is scaled to cover the size (default 640x360) and cropped to its
middle. The transition to the next picture runs in N frames (default 25)
shown MS milliseconds each (default 40); the picture it ends on stays for
--hold milliseconds (default 1000). --effect takes numbers or slugs, used in
turn (default fade). The WebP is lossless, or lossy with --quality Q (0 to
100). Needs Pillow and the orvanta module.
"""
import argparse
import sys

import numpy
from PIL import Image, ImageOps

import orvanta


def load(path, size):
    """The picture scaled to cover `size` and cropped to its middle, as an RGB array."""
    with Image.open(path) as picture:
        return numpy.asarray(ImageOps.fit(picture.convert("RGB"), size, Image.Resampling.LANCZOS))


def slideshow(pictures, effects, count, speed, hold):
    """The frames of the show and how long each is shown, in milliseconds."""
    frames, durations = [], []
    for number, (shown, incoming) in enumerate(zip(pictures, pictures[1:])):
        run = list(orvanta.frames(shown, incoming, effects[number % len(effects)], count=count))
        frames += run
        durations += [speed] * (len(run) - 1) + [hold]
    return frames, durations


def parse_arguments(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pictures", nargs="+", metavar="PICTURE")
    parser.add_argument("--out", required=True)
    parser.add_argument("--size", default="640x360")
    parser.add_argument("--effect", default="fade")
    parser.add_argument("--frames", type=int, default=25)
    parser.add_argument("--speed", type=int, default=40)
    parser.add_argument("--hold", type=int, default=1000)
    parser.add_argument("--quality", type=int)
    options = parser.parse_args(arguments)
    if len(options.pictures) < 2:
        parser.error("a slideshow needs at least two pictures")
    try:
        options.size = tuple(int(side) for side in options.size.split("x"))
        if len(options.size) != 2 or min(options.size) < 1:
            raise ValueError
    except ValueError:
        parser.error("--size must be WxH, such as 640x360")
    return options


def main(arguments):
    options = parse_arguments(arguments)
    effects = [int(name) if name.isdigit() else name for name in options.effect.split(",")]
    try:
        effects = [orvanta.effect(name) for name in effects]
        pictures = [load(path, options.size) for path in options.pictures]
        frames, durations = slideshow(pictures, effects, options.frames, options.speed, options.hold)
    except (OSError, ValueError) as error:
        sys.exit("slideshow.py: %s" % error)
    images = [Image.fromarray(frame) for frame in frames]
    quality = {"lossless": True} if options.quality is None else {"quality": options.quality}
    images[0].save(options.out, save_all=True, append_images=images[1:], duration=durations, loop=0, **quality)
    print("%s: %d frames, %d ms, %s" % (options.out, len(frames), sum(durations),
                                        ", ".join(effect.name for effect in effects)))


if __name__ == "__main__":
    main(sys.argv[1:])
