"""Finds libkelvo, declares its functions to ctypes and turns failed statuses into exceptions.

The library is loaded at the first call, not at import, so that ``import kelvo`` and
``help(kelvo)`` work on a machine without it. Where it is looked for, in this order:

1. the path in the environment variable ``KELVO_LIBRARY`` (and nowhere else when it is set);
2. inside the package folder: ``kelvo.dll`` on Windows, ``libkelvo.so.1`` elsewhere (a wheel
   may carry it there);
3. on Windows, beside the installed program: the folder that Kelvo Demo's setup program
   recorded, or ``%LOCALAPPDATA%\\Programs\\Kelvo Demo``;
4. the system's own: what ``ctypes.util.find_library("kelvo")`` names, then ``libkelvo.so.1``
   through the dynamic loader's search (the .deb puts it into /usr/lib).
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import threading
from pathlib import Path

from .errors import BadArgument, LibraryNotFound, error_for_status

# The library's versions this package works with: 1.x from 1.1 on (kelvo_port_survey_whole).
SUPPORTED_MAJOR = 1
SUPPORTED_MINOR = 1
PORT_COUNT = 8
ADC_CHANNELS = 8
IDENTITY_SIZE = 120
CRYSTAL_SIZE = 48

_WINDOWS = sys.platform == "win32"
_FILE_NAME = "kelvo.dll" if _WINDOWS else "libkelvo.so.1"
# The registry key and folder of packaging/windows (NSIS.template.in).
_UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvo Demo"
_INSTALL_FOLDER = "Kelvo Demo"

c_status = ctypes.c_int


class PortInfo(ctypes.Structure):
    """struct kelvo_port_info."""

    _fields_ = [
        ("name", ctypes.c_char * 8),
        ("device", ctypes.c_char * 260),
        ("state", c_status),
        ("state_text", ctypes.c_char * 256),
        ("board", ctypes.c_int),
        ("identity", ctypes.c_char * IDENTITY_SIZE),
    ]


class Registers(ctypes.Structure):
    """struct kelvo_registers."""

    _fields_ = [
        ("port", ctypes.c_uint8 * 4),
        ("ddr", ctypes.c_uint8 * 4),
        ("pin", ctypes.c_uint8 * 4),
    ]


_board_p = ctypes.c_void_p
_PROTOTYPES = {
    "kelvo_version": (ctypes.c_char_p, []),
    "kelvo_last_error": (ctypes.c_char_p, []),
    "kelvo_status_text": (ctypes.c_char_p, [c_status]),
    "kelvo_port_survey_whole": (
        c_status,
        [ctypes.c_char_p, ctypes.POINTER(PortInfo), ctypes.c_char_p, ctypes.c_size_t],
    ),
    "kelvo_search": (c_status, [ctypes.c_char_p, ctypes.c_size_t]),
    "kelvo_open": (c_status, [ctypes.c_char_p, ctypes.POINTER(_board_p)]),
    "kelvo_close": (None, [_board_p]),
    "kelvo_port_name": (ctypes.c_char_p, [_board_p]),
    "kelvo_present": (c_status, [_board_p]),
    "kelvo_identity": (c_status, [_board_p, ctypes.c_char_p, ctypes.c_size_t]),
    "kelvo_crystal": (c_status, [_board_p, ctypes.c_char_p, ctypes.c_size_t]),
    "kelvo_set_clock": (c_status, [_board_p]),
    "kelvo_set_clock_seconds": (c_status, [_board_p, ctypes.c_uint32]),
    "kelvo_quit": (c_status, [_board_p]),
    "kelvo_set_reference": (c_status, [_board_p, ctypes.c_int, ctypes.c_double]),
    "kelvo_get_reference": (
        c_status,
        [_board_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_double)],
    ),
    "kelvo_read_adc": (
        c_status,
        [_board_p, ctypes.POINTER(ctypes.c_uint16), ctypes.POINTER(ctypes.c_double)],
    ),
    "kelvo_read_registers": (c_status, [_board_p, ctypes.POINTER(Registers)]),
    "kelvo_write_registers": (c_status, [_board_p, ctypes.POINTER(Registers)]),
    "kelvo_set_led": (c_status, [_board_p, ctypes.c_int, ctypes.c_int]),
    "kelvo_write_lcd": (c_status, [_board_p, ctypes.c_char_p]),
    "kelvo_set_dac": (c_status, [_board_p, ctypes.c_int, ctypes.c_int, ctypes.c_int]),
}

_loaded: ctypes.CDLL | None = None
_loading = threading.Lock()


def _windows_install_folders() -> list[Path]:
    folders = []
    try:
        import winreg

        with winreg.OpenKey(winreg.HKEY_CURRENT_USER, _UNINSTALL_KEY) as key:
            folders.append(Path(winreg.QueryValueEx(key, "InstallLocation")[0]))
    except OSError:
        pass
    local = os.environ.get("LOCALAPPDATA")
    if local:
        folders.append(Path(local) / "Programs" / _INSTALL_FOLDER)
    return folders


def candidates() -> list[str]:
    """The places the library is looked for, in order (see the module's text)."""
    explicit = os.environ.get("KELVO_LIBRARY")
    if explicit:
        return [explicit]
    places = [str(Path(__file__).resolve().parent / _FILE_NAME)]
    if _WINDOWS:
        places += [str(folder / _FILE_NAME) for folder in _windows_install_folders()]
    found = ctypes.util.find_library("kelvo")
    if found:
        places.append(found)
    if not _WINDOWS:
        places.append(_FILE_NAME)
    return places


def _is_path(place: str) -> bool:
    return os.sep in place or (os.altsep is not None and os.altsep in place)


def _open(places: list[str]) -> ctypes.CDLL:
    tried = []
    for place in places:
        if _is_path(place) and not os.path.exists(place):
            tried.append(f"{place} (no such file)")
            continue
        try:
            return ctypes.CDLL(place)
        except OSError as error:
            tried.append(f"{place} ({error})")
    raise LibraryNotFound(
        "the board library libkelvo was not found; install Kelvo Demo (the .deb, or the "
        "Windows setup program), or name the library's file in KELVO_LIBRARY. Tried: "
        + "; ".join(tried)
    )


def _declare(library: ctypes.CDLL) -> None:
    for name, (restype, argtypes) in _PROTOTYPES.items():
        function = getattr(library, name)
        function.restype = restype
        function.argtypes = argtypes


def _check_version(library: ctypes.CDLL) -> None:
    # Asked before the other functions are declared: an older library lacks some of them.
    library.kelvo_version.restype, library.kelvo_version.argtypes = _PROTOTYPES["kelvo_version"]
    version = library.kelvo_version().decode()
    major, minor = (int(part) for part in version.split(".")[:2])
    if major != SUPPORTED_MAJOR or minor < SUPPORTED_MINOR:
        raise LibraryNotFound(
            f"{library._name} is libkelvo {version}; this package needs version "
            f"{SUPPORTED_MAJOR}.{SUPPORTED_MINOR} or a later {SUPPORTED_MAJOR}.x"
        )


def library() -> ctypes.CDLL:
    """The loaded library with its prototypes; loads it on the first call."""
    global _loaded
    with _loading:
        if _loaded is None:
            loaded = _open(candidates())
            _check_version(loaded)
            _declare(loaded)
            _loaded = loaded
        return _loaded


def port_name(port: object) -> bytes:
    """A port's name as the library takes it; BadArgument for anything but a text that names
    one (ctypes would stop at a NUL and survey another port)."""
    if not isinstance(port, str) or "\0" in port or not port.isprintable():
        raise BadArgument(f"a port is named by a text such as COM1, not {port!r}")
    return port.encode()  # a printable text holds no lone surrogate


def text(raw: bytes | None) -> str:
    """A UTF-8 text of the library as a str."""
    return (raw or b"").decode("utf-8", "replace")


def check(status: int) -> None:
    """Raises the exception for a failed status, with the calling thread's last message."""
    if status != 0:
        raise error_for_status(status, text(library().kelvo_last_error()))
