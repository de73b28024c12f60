"""The build backend of pyproject.toml: the module's wheel, built by the project's own CMake.

CMake compiles the module from the same targets as every other build and installs its Python
component into a staging folder; this backend adds the wheel's own files (WHEEL, the entry
points, RECORD) to the dist-info that CMake wrote, and zips the tree. It needs nothing from a
package index: CMake, a C++ compiler, pybind11 and NumPy come from the system, so that
`pip install --no-build-isolation .` and `python3 -m build --wheel --no-isolation` work offline.

config_settings: "build-dir" (default build-wheel in the source tree, kept, so that a second
build only compiles what changed) and "jobs" (default: every core).
"""

from __future__ import annotations

import base64
import hashlib
import os
import pathlib
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

SOURCE = pathlib.Path(__file__).resolve().parents[2]
ENTRY_POINTS = "[console_scripts]\ncalvoro-plot = calvoro._plot_command:main\n"


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def _tag():
    """The interpreter, ABI and platform this build's extension is for: cp311-cp311-linux_x86_64."""
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{python}-{python}{sys.abiflags}-{platform}"


def _run(*command):
    print("calvoro_build:", " ".join(map(str, command)), file=sys.stderr, flush=True)
    subprocess.run(list(map(str, command)), check=True, stdout=sys.stderr)


def _digest(data):
    return "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    settings = config_settings or {}
    build = pathlib.Path(settings.get("build-dir", SOURCE / "build-wheel")).resolve()
    jobs = str(settings.get("jobs", os.cpu_count() or 1))
    _run("cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
         "-DCALVORO_WINDOW=OFF", "-DCALVORO_TESTS=OFF", "-DCALVORO_MANUALS=OFF",
         f"-DPython_EXECUTABLE={sys.executable}", "-DCALVORO_PYTHON_DIR=.")
    _run("cmake", "--build", build, "-j", jobs, "--target", "calvoro_python",
         "calvoro_python_files")
    with tempfile.TemporaryDirectory() as staging:
        root = pathlib.Path(staging)
        _run("cmake", "--install", build, "--component", "python", "--prefix", root)
        (info,) = root.glob("calvoro-*.dist-info")
        version = info.name[len("calvoro-"):-len(".dist-info")]
        (info / "WHEEL").write_text(
            f"Wheel-Version: 1.0\nGenerator: calvoro_build\nRoot-Is-Purelib: false\n"
            f"Tag: {_tag()}\n")
        (info / "entry_points.txt").write_text(ENTRY_POINTS)
        name = f"calvoro-{version}-{_tag()}.whl"
        files = sorted(p for p in root.rglob("*") if p.is_file())
        record = info / "RECORD"
        lines = []
        with zipfile.ZipFile(pathlib.Path(wheel_directory) / name, "w",
                             zipfile.ZIP_DEFLATED) as wheel:
            for path in files:
                data = path.read_bytes()
                arcname = path.relative_to(root).as_posix()
                wheel.writestr(_zip_info(arcname, path), data)
                lines.append(f"{arcname},{_digest(data)},{len(data)}")
            lines.append(f"{record.relative_to(root).as_posix()},,")
            wheel.writestr(_zip_info(record.relative_to(root).as_posix(), None),
                           "\n".join(lines) + "\n")
    return name


def _zip_info(arcname, path):
    """A member with the file's mode and a fixed date, so that the same build zips the same."""
    info = zipfile.ZipInfo(arcname, date_time=(1980, 1, 1, 0, 0, 0))
    mode = path.stat().st_mode & 0o777 if path else 0o644
    info.external_attr = (0o100000 | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def project_version():
    """The version that project() gives in CMakeLists.txt: the one version of every program."""
    import re

    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"^project\(calvoro\s+VERSION\s+([0-9.]+)[\s)]", text, re.M)
    if not found:
        raise RuntimeError("CMakeLists.txt has no project(calvoro VERSION ...)")
    return found.group(1)


def build_sdist(sdist_directory, config_settings=None):
    """The files that git tracks, with PKG-INFO, as calvoro-VERSION.tar.gz."""
    import tarfile

    listed = subprocess.run(["git", "-C", str(SOURCE), "ls-files", "-z"], check=True,
                            capture_output=True).stdout.decode().split("\0")
    metadata = (SOURCE / "python" / "METADATA.in").read_text()
    version = project_version()
    base = f"calvoro-{version}"
    name = f"{base}.tar.gz"
    with tarfile.open(pathlib.Path(sdist_directory) / name, "w:gz") as sdist:
        for file in filter(None, listed):
            sdist.add(SOURCE / file, f"{base}/{file}", recursive=False)
        with tempfile.NamedTemporaryFile("w") as info:
            info.write(metadata.replace("@PROJECT_VERSION@", version))
            info.flush()
            sdist.add(info.name, f"{base}/PKG-INFO")
    return name


if __name__ == "__main__":
    # python3 python/build_backend/calvoro_build.py DIR: the wheel into DIR, without pip.
    print(build_wheel(sys.argv[1] if len(sys.argv) > 1 else "."))
