# SPDX-License-Identifier: MIT
"""pip builds a wheel from a copy of the sources and installs it into a fresh virtual environment.

To keep it short, pip builds the module over this build's library,
installed into a temporary prefix (ORVANTA_PREFIX), rather than compiling
the library once more.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import zipfile

import numpy

import orvanta
from conftest import noise

SOURCE = pathlib.Path(os.environ["ORVANTA_SOURCE_DIR"])
BUILD = pathlib.Path(os.environ["ORVANTA_BUILD_DIR"])
# What the installed module draws, printed as bytes for the test to compare.
PROBE = """
import pathlib, sys
import numpy, orvanta
a = numpy.random.default_rng(1).integers(0, 256, (23, 37, 3), dtype=numpy.uint8)
b = numpy.random.default_rng(2).integers(0, 256, (23, 37, 3), dtype=numpy.uint8)
package = pathlib.Path(orvanta.__file__).parent
assert (package / "py.typed").exists() and (package / "__init__.pyi").exists()
print(package)
sys.stdout.flush()
sys.stdout.buffer.write(orvanta.frame(a, b, "fade", 0.5, count=5).tobytes())
"""


def test_pip_builds_a_wheel_that_installs_into_a_virtual_environment(tmp_path):
    # A copy, so that the build leaves nothing in the sources.
    sources = tmp_path / "sources"
    shutil.copytree(SOURCE, sources, ignore=shutil.ignore_patterns("build", "build-*", ".git", "*.egg-info",
                                                                   "__pycache__"))
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)], check=True, stdout=subprocess.DEVNULL)
    venv = tmp_path / "venv"
    # Debian's pip, among the system's packages, is the venv's pip too.
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", "--without-pip", str(venv)], check=True)
    python = venv / "bin" / "python"
    environment = dict(os.environ, ORVANTA_PREFIX=str(prefix), CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get(
        "CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 1, 8))))
    environment.pop("PYTHONPATH", None)
    wheels = tmp_path / "wheels"
    subprocess.run([str(python), "-m", "pip", "wheel", "--quiet", "--no-build-isolation", "--no-deps", "--no-index",
                    "--wheel-dir", str(wheels), str(sources)], check=True, env=environment)
    (wheel,) = wheels.glob("orvanta-*.whl")
    # The wheel carries the project's one version and its licence.
    with zipfile.ZipFile(wheel) as archive:
        info = f"orvanta-{orvanta.__version__}.dist-info"
        metadata = archive.read(f"{info}/METADATA").decode().partition("\n\n")[0].splitlines()
        assert f"Version: {orvanta.__version__}" in metadata
        assert "License: MIT" in metadata
        assert "Classifier: License :: OSI Approved :: MIT License" in metadata
        assert archive.read(f"{info}/LICENSE") == (SOURCE / "LICENSE").read_bytes()
    subprocess.run([str(python), "-m", "pip", "install", "--quiet", "--no-index", "--no-deps", str(wheel)], check=True,
                   env=environment)

    outside = tmp_path / "elsewhere"
    outside.mkdir()
    probe = subprocess.run([str(python), "-c", PROBE], check=True, env=environment, cwd=outside,
                           stdout=subprocess.PIPE)
    folder, _, frame = probe.stdout.partition(b"\n")
    assert pathlib.Path(folder.decode()).is_relative_to(venv)
    expected = orvanta.frame(noise(1, 3), noise(2, 3), "fade", 0.5, count=5)
    assert frame == expected.tobytes()
