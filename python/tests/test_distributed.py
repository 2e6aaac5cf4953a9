# SPDX-License-Identifier: MIT
"""orvanta.distributed on a real LocalCluster of four worker processes.

Videos are read back with the ffmpeg and ffprobe programs: decoded frames
compared byte for byte (FFV1 is lossless), timestamps packet by packet.
"""
import concurrent.futures
import io
import os
import pathlib
import signal
import subprocess
import sys
import time

import numpy
import psutil
import pytest
from distributed import Client, LocalCluster, get_task_stream, wait
from PIL import Image

from orvanta.distributed import ShowFailed, Slideshow, render_show, submit_shows

CLI = os.environ["ORVANTA_CLI"]


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=4, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        yield client


def write_pictures(folder, count, size):
    folder.mkdir(exist_ok=True)
    paths = []
    for index in range(count):
        pixels = numpy.random.default_rng(index).integers(0, 256, (size[1], size[0], 3), dtype=numpy.uint8)
        paths.append(folder / f"{index}.png")
        Image.fromarray(pixels).save(paths[-1])
    return paths


def soundtrack(folder):
    path = folder / "track.m4a"
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=f=440:d=9", "-c:a", "aac",
                    str(path)], check=True)
    return path


def render_whole(show, out):
    subprocess.run([CLI, "slideshow", "--out", str(out)] + show.words(), check=True)


def decoded(path, stream="v"):
    """Every frame (or sample) of the stream, as raw bytes."""
    # Each frame once, as stored: no frame repeated to fill the time.
    kind = ["-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr0"] if stream == "v" else ["-f", "f32le"]
    return subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", str(path), "-map", f"0:{stream}", *kind, "-"],
                          check=True, stdout=subprocess.PIPE).stdout


def video_facts(path):
    """The duration, and each video packet's presentation time in seconds, in order."""
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                            "packet=pts_time:format=duration", "-of", "default=noprint_wrappers=1", str(path)],
                           check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    times = sorted(float(line.split("=")[1]) for line in probe if line.startswith("pts_time="))
    duration = next(float(line.split("=")[1]) for line in probe if line.startswith("duration="))
    return duration, times


def test_a_show_in_eight_segments_is_the_whole_show_frame_for_frame(client, tmp_path):
    pictures = write_pictures(tmp_path / "pictures", 40, (32, 18))
    flags = dict(size=(32, 18), hold=0.08, duration=0.08, effects="random", seed=5, easing="ease-in-out", crf=0)
    show = Slideshow(pictures, tmp_path / "out" / "show.mkv", audio=soundtrack(tmp_path), **flags)
    (tmp_path / "out").mkdir()
    whole = tmp_path / "whole.mkv"
    render_whole(show, whole)
    with get_task_stream(client) as tasks:
        assert render_show(client, show, segments=8, renderer=CLI) == show.out
    segments = [task for task in tasks.data if task["key"].startswith("orvanta-segment-")]
    assert len(segments) == 8 and len({task["worker"] for task in segments}) > 1

    # 40 pictures and 39 transitions of two frames each at 25 fps.
    frames = decoded(show.out)
    assert len(frames) == 158 * 32 * 18 * 4
    assert frames == decoded(whole)
    assert decoded(show.out, "a") == decoded(whole, "a")
    duration, times = video_facts(show.out)
    assert (duration, times) == video_facts(whole)
    assert duration == pytest.approx(158 / 25, abs=0.03)
    # One frame every 40 ms, from where the soundtrack's priming puts the first.
    assert [time - times[0] for time in times] == pytest.approx([index / 25 for index in range(158)], abs=1e-3)
    # The segments' folder is gone with the segments.
    assert os.listdir(tmp_path / "out") == ["show.mkv"]


def test_shows_as_tasks_fail_one_by_one(client, tmp_path):
    pictures = write_pictures(tmp_path / "pictures", 3, (32, 18))
    bad = tmp_path / "pictures" / "bad.png"
    bad.write_bytes(b"not a picture")
    out = tmp_path / "out"
    out.mkdir()
    flags = dict(size=(32, 18), hold=0.08, duration=0.08, effects="fade", crf=0)
    shows = [Slideshow([pictures[index % 3], pictures[(index + 1) % 3]], out / f"{index}.mkv", **flags)
             for index in range(20)]
    shows[13] = Slideshow([pictures[0], bad], out / "13.mkv", **flags)
    # Pictures given as file objects: one that has a path the workers open,
    # and bytes that travel with the task.
    with open(pictures[0], "rb") as opened:
        shows[1] = Slideshow([opened, io.BytesIO(pictures[1].read_bytes())], out / "1.mkv", **flags)
    futures = submit_shows(client, shows, renderer=CLI)
    wait(futures)

    assert [future.status for future in futures] == ["finished"] * 13 + ["error"] + ["finished"] * 6
    failure = futures[13].exception()
    assert isinstance(failure, ShowFailed) and failure.exit_code == 3
    assert str(failure).startswith(f"orvanta-cli slideshow: {bad}: ") and "\n" not in str(failure)
    assert sorted(os.listdir(out)) == sorted(f"{index}.mkv" for index in range(20) if index != 13)
    assert futures[0].result() == str(out / "0.mkv")
    assert decoded(out / "1.mkv") == decoded(out / "0.mkv")


def test_the_shell_form_passes_the_command_its_flags_and_relative_paths(client, tmp_path):
    write_pictures(tmp_path / "pictures", 4, (32, 18))
    (tmp_path / "out").mkdir()
    words = ["--size", "32x18", "--hold", "0.08", "--duration=0.08", "--crf", "0", "pictures/0.png", "pictures/1.png",
             "--effects", "84", "--", "pictures/2.png", "pictures/3.png"]
    shell = [sys.executable, "-m", "orvanta.distributed", "slideshow", "--scheduler", client.scheduler.address,
             "--renderer", CLI]
    done = subprocess.run(shell + ["--segments", "2", "-o", "out/show.mkv"] + words, cwd=tmp_path,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "out/show.mkv\n"
    subprocess.run([CLI, "slideshow", "--out", "whole.mkv"] + words, cwd=tmp_path, check=True)
    assert decoded(tmp_path / "out" / "show.mkv") == decoded(tmp_path / "whole.mkv")

    refused = subprocess.run(shell + ["--segments", "5", "--out", "out/more.mkv"] + words, cwd=tmp_path,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert refused.returncode == 2
    assert refused.stderr.splitlines()[-1].startswith("orvanta-cli slideshow: --segment takes I/N")
    assert os.listdir(tmp_path / "out") == ["show.mkv"]


def renderers_writing(folder):
    """The renderers, children of the workers, with a file open in `folder`."""
    for process in psutil.process_iter(["cmdline"]):
        if process.info["cmdline"] and process.info["cmdline"][0] == CLI and "--segment" in process.info["cmdline"]:
            try:
                links = [os.readlink(f"/proc/{process.pid}/fd/{fd}") for fd in os.listdir(f"/proc/{process.pid}/fd")]
            except OSError:  # it ended meanwhile
                continue
            if any(link.startswith(str(folder)) for link in links):
                yield process


def test_a_worker_killed_mid_render_is_replaced_by_a_retry(client, tmp_path):
    pictures = write_pictures(tmp_path / "pictures", 6, (320, 180))
    out = tmp_path / "out"
    out.mkdir()
    show = Slideshow(pictures, out / "show.mkv", size=(320, 180), hold=2, duration=1, effects="random", crf=0)
    whole = tmp_path / "whole.mkv"
    render_whole(show, whole)

    addresses = {pid: address for address, pid in client.run(os.getpid).items()}
    background = concurrent.futures.ThreadPoolExecutor(1)
    with get_task_stream(client) as tasks:
        rendering = background.submit(render_show, client, show, 3, renderer=CLI)
        deadline = time.monotonic() + 60
        victim = None
        while victim is None and time.monotonic() < deadline:
            victim = next(renderers_writing(out), None)
            time.sleep(0.002)
        assert victim is not None, "no segment was seen rendering"
        segment = victim.cmdline()[victim.cmdline().index("--segment") + 1].split("/")[0]
        # Its worker ends, not the renderer: the renderer goes with it, and
        # the scheduler gives the segment to another worker.
        worker = victim.parent()
        os.kill(worker.pid, signal.SIGKILL)
        assert rendering.result(timeout=120) == show.out
    background.shutdown()
    assert not victim.is_running() or victim.status() == psutil.STATUS_ZOMBIE
    rendered = [task["worker"] for task in tasks.data if task["key"].startswith(f"orvanta-segment-{segment}-of-3-")]
    assert len(rendered) == 1 and rendered[0] != addresses[worker.pid]

    assert decoded(show.out) == decoded(whole)
    assert video_facts(show.out) == video_facts(whole)
    assert os.listdir(out) == ["show.mkv"]
