"""python3 -m pip install --no-build-isolation . : the module quillon, its native half
built by CMake from this tree (Debian's pybind11-dev and python3-dev)."""

import os
import pathlib
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    """Builds the target _quillon with CMake, for the interpreter running this script."""

    def build_extension(self, extension):
        folder = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(folder), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                        f"-DPython_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(folder), "--target", "_quillon"], check=True)
        built = next((folder / "python" / "quillon").glob("_quillon*.so"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))


setup(
    name="quillon",
    version="0.1.0",
    description="Modelica source text translated into XML documents of its syntax, and back",
    packages=["quillon"],
    package_dir={"": "python"},
    ext_modules=[Extension("quillon._quillon", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    # Beside the CMake build folders, not inside build/.
    options={"build": {"build_base": "build-python"}},
)
