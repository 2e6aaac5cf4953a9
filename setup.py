# SPDX-License-Identifier: MIT
"""Builds the orvanta extension with the project's CMake and installs the package.

The module comes out of CMake's own install of the "python" component, so
it is the module cmake --install gives. CMAKE_BUILD_PARALLEL_LEVEL sets the
number of compile jobs (default: one per processor). With ORVANTA_PREFIX set
to where Orvanta is installed, only the module is compiled, over the static
library found there.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(Orvanta VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        installed = os.environ.get("ORVANTA_PREFIX")
        build = pathlib.Path(self.build_temp).resolve() / ("cmake-installed" if installed else "cmake")
        configure = ["cmake", "-B", str(build), "-DCMAKE_BUILD_TYPE=Release", "-DPython3_EXECUTABLE=" + sys.executable]
        if installed:
            configure += ["-S", str(ROOT / "python"), "-DCMAKE_PREFIX_PATH=" + installed]
        else:
            configure += ["-S", str(ROOT), "-DORVANTA_BUILD_APP=OFF", "-DORVANTA_BUILD_TESTS=OFF",
                          "-DORVANTA_BUILD_BENCH=OFF", "-DORVANTA_BUILD_INTEGRATIONS=ON"]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        compile_jobs = [] if "CMAKE_BUILD_PARALLEL_LEVEL" in os.environ else ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(["cmake", "--build", str(build), "--target", "orvanta_python"] + compile_jobs, check=True)
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", str(build), "--component", "python", "--prefix", prefix],
                           check=True)
            built = next(pathlib.Path(prefix).rglob("orvanta/_orvanta*.so"))
            target = pathlib.Path(self.get_ext_fullpath(ext.name))
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(built, target)
            # The type stub is made with the module, from the option table.
            shutil.copyfile(built.parent / "__init__.pyi", target.parent / "__init__.pyi")


setup(
    version=project_version(),
    packages=["orvanta", "orvanta.distributed"],
    package_dir={"orvanta": "python/orvanta", "orvanta.distributed": "python/orvanta/distributed"},
    package_data={"orvanta": ["py.typed"]},
    ext_modules=[Extension("orvanta._orvanta", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
