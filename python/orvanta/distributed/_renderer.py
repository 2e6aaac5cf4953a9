# SPDX-License-Identifier: MIT
"""What a worker runs: orvanta-cli slideshow, with the show's words.

The library and this module draw no video: the encoders and the container
live in orvanta-cli alone, so a worker renders by running it, and a show's
failure is the renderer's own one-line message.
"""
import os
import shutil
import subprocess
import tempfile


class ShowFailed(Exception):
    """A show, or a segment of it, that the renderer refused or could not finish.

    ``str(error)`` is the renderer's one line ("orvanta-cli slideshow: b.jpg:
    ..."), ``exit_code`` its exit code (negative: ended by that signal).
    """

    def __init__(self, message, exit_code):
        super().__init__(message, exit_code)
        self.message = message
        self.exit_code = exit_code

    def __str__(self):
        return self.message


class Attached:
    """A picture or soundtrack given as a file object without a path the
    workers can open: its bytes travel with the task, and the worker writes
    them to a file of its own for the renderer."""

    def __init__(self, data, suffix):
        self.data = data
        self.suffix = suffix


def _renderer_command(renderer):
    program = renderer or shutil.which("orvanta-cli")
    if program is None:
        raise ShowFailed("orvanta-cli is not on this worker's PATH: install Orvanta on every worker", 127)
    # The renderer ends with the worker thread that waits for it: a worker
    # that dies mid-render leaves no renderer writing behind it.
    watch = shutil.which("setpriv")
    return ([watch, "--pdeathsig", "KILL", "--"] if watch else []) + [program, "slideshow"]


def render(words, cwd, renderer, *dependencies):
    """Runs the renderer on a show's words (a whole show, a segment or a
    join); the word after --out on success, ShowFailed otherwise.
    `dependencies` are the results of the tasks that had to finish first."""
    with tempfile.TemporaryDirectory(prefix="orvanta-inputs-") as inputs:
        command = _renderer_command(renderer)
        for index, word in enumerate(words):
            if isinstance(word, Attached):
                path = os.path.join(inputs, f"{index}{word.suffix}")
                with open(path, "wb") as file:
                    file.write(word.data)
                word = path
            command.append(word)
        done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True, errors="replace")
    if done.returncode != 0:
        lines = done.stderr.strip().splitlines()
        message = lines[-1] if lines else f"orvanta-cli slideshow: ended with exit code {done.returncode}"
        if done.returncode < 0:
            message = f"orvanta-cli slideshow: ended by signal {-done.returncode}"
        raise ShowFailed(message, done.returncode)
    return words[words.index("--out") + 1]
