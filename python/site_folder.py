"""Prints where the interpreter running it looks for packages under an install prefix, relative
to the prefix: for Debian's own Python, lib/python3/dist-packages under /usr,
lib/python3.X/dist-packages under /usr/local, the user's site under ~/.local. A prefix it never
looks in gets the usual lib/python3.X/site-packages, which PYTHONPATH must then name.

    python3 site_folder.py PREFIX
"""
import os
import site
import sys
import sysconfig


def site_folder(prefix):
    prefix = os.path.realpath(prefix)
    looked = [p for p in [*sys.path, site.getusersitepackages()] if p]
    found = []
    for path in looked:
        real = os.path.realpath(path)
        if real.endswith(("dist-packages", "site-packages")) and real.startswith(prefix + os.sep):
            found.append(os.path.relpath(real, prefix))
    # Debian's folder for every Python 3 version first, where it is one of them.
    common = os.path.join("lib", "python3", "dist-packages")
    found.sort(key=lambda folder: folder != common)
    if found:
        return found[0]
    return os.path.join("lib", "python" + sysconfig.get_python_version(), "site-packages")


if __name__ == "__main__":
    print(site_folder(sys.argv[1]), end="")
