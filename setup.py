"""The wheel's extension, korvella._core, built by CMake from the project's own sources and
libraries (nothing compiled a second way), then put where setuptools packs it. Offline: CMake,
a compiler, pybind11 and the packages `scripts/deps.sh python` installs are all it needs.

Everything the build makes goes into one temporary folder (setuptools' build and egg-info
folders, CMake's build) that is removed when the build ends, so that the source tree is left as
it was: it may be read-only, and its own build/ is the CMake preset's."""
import atexit
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
# The about-record's version: project(Korvella VERSION ...), which korvella_about.h and so
# korvella.__version__ are generated from.
VERSION = re.search(r"project\(Korvella VERSION (\S+)", (HERE / "CMakeLists.txt").read_text())[1]

SCRATCH = pathlib.Path(tempfile.mkdtemp(prefix="korvella-wheel-"))
atexit.register(shutil.rmtree, SCRATCH, ignore_errors=True)


class CMakeExtension(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(
            ["cmake", "-S", str(HERE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
             "-DKORVELLA_PYTHON_ONLY=ON", f"-DPython_EXECUTABLE={sys.executable}"],
            check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "korvella_python",
                        "-j", str(os.cpu_count() or 1)], check=True)
        built = next((build / "python" / "korvella").glob("_core*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=VERSION,
    packages=["korvella"],
    package_dir={"": "python"},
    package_data={"korvella": ["*.pyi", "py.typed"]},
    zip_safe=False,
    ext_modules=[Extension("korvella._core", sources=[])],
    cmdclass={"build_ext": CMakeExtension},
    options={"build": {"build_base": str(SCRATCH / "build")},
             "egg_info": {"egg_base": str(SCRATCH)}},
)
