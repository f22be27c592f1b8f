"""The wheel's extension, korvella._core, built by CMake from the project's own sources and
libraries (nothing compiled a second way), then put where setuptools packs it. Offline: CMake,
a compiler, pybind11 and the packages scripts/deps.sh installs are all it needs."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(Korvella VERSION (\S+)", (HERE / "CMakeLists.txt").read_text())[1]


class CMakeExtension(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(
            ["cmake", "-S", str(HERE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
             "-DKORVELLA_BUILD_TESTS=OFF", "-DKORVELLA_BUILD_BENCH=OFF",
             "-DKORVELLA_BUILD_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"],
            check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "korvella_python",
                        "-j", str(os.cpu_count() or 1)], check=True)
        built = next((build / "python" / "korvella").glob("_core*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


# Beside, not inside, the CMake build folders the presets use.
(HERE / "build-wheel").mkdir(exist_ok=True)
setup(
    version=VERSION,
    packages=["korvella"],
    package_dir={"": "python"},
    package_data={"korvella": ["*.pyi", "py.typed"]},
    zip_safe=False,
    ext_modules=[Extension("korvella._core", sources=[])],
    cmdclass={"build_ext": CMakeExtension},
    options={"build": {"build_base": "build-wheel"}, "egg_info": {"egg_base": "build-wheel"}},
)
