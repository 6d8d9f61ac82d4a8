"""Builds the Python package ionpred through CMake, for the interpreter that runs it.

The CMake build assembles the package in <build>/python/ionpred/ (python/CMakeLists.txt):
the extension module, the pure-Python modules and the demonstration set. This copies that
folder into the wheel. The project's version is the one of CMakeLists.txt.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(ionpred VERSION ([0-9.]+)", text)
    if match is None:
        raise RuntimeError("CMakeLists.txt names no project version")
    return match.group(1)


class CMakeBuild(build_ext):
    """Configures the project with the package on and builds only its target."""

    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython3_EXECUTABLE={sys.executable}",
            "-DIONPRED_PYTHON=ON",
            "-DIONPRED_BUILD_TESTS=OFF",
            "-DIONPRED_BUILD_BENCH=OFF",
        ]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "ionpred-python",
                        "--parallel", jobs], check=True)
        package = Path(self.get_ext_fullpath(ext.name)).parent
        shutil.copytree(build / "python" / "ionpred", package, dirs_exist_ok=True)
        if not Path(self.get_ext_fullpath(ext.name)).exists():
            raise RuntimeError(f"the CMake build made no {Path(self.get_ext_fullpath(ext.name)).name}")


setup(
    version=project_version(),
    packages=["ionpred"],
    package_dir={"": "python"},
    package_data={"ionpred": ["_ionpred.pyi", "py.typed"]},
    ext_modules=[Extension("ionpred._ionpred", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
