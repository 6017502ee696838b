"""The library's version and the COM ports: what each holds, and the first with a board."""

from __future__ import annotations

import ctypes
import dataclasses

from . import _library


@dataclasses.dataclass(frozen=True)
class PortInfo:
    """What one COM port holds, as ``kelvo-cli list`` tells it.

    ``name`` is "COM1".."COM8" or the device path surveyed; ``device`` what the name leads to ("" when nothing);
    ``state`` the library's short word for it ("ok" when the port opened, otherwise why not:
    "port missing", "port busy", ...); ``state_text`` kelvo-cli's sentence ("free, board
    answers: KV..."); ``board`` whether a KelvoM board answered, ``identity`` what answered
    the identity request ("" when nothing)."""

    name: str
    device: str
    state: str
    state_text: str
    board: bool
    identity: str


def version() -> str:
    """The C library's version, "1.1.0" (the package's own is ``kelvo.__version__``)."""
    return _library.text(_library.library().kelvo_version())


def port_names() -> list[str]:
    """COM1 .. COM8, the names the window and kelvo-cli offer."""
    return [f"COM{number}" for number in range(1, _library.PORT_COUNT + 1)]


def survey(port: str) -> PortInfo:
    """One port: opened once, asked for the board's identity, closed. Takes a few tenths of a
    second when something silent is there. ``port`` is named as for ``kelvo.Board``; a port
    named by a device's path keeps that whole path as its name."""
    name = _library.port_name(port)
    library = _library.library()
    info = _library.PortInfo()
    # The device is the path named, or a link's target, which Linux keeps below 4096 bytes.
    device = ctypes.create_string_buffer(len(name) + 4096)
    _library.check(
        library.kelvo_port_survey_whole(name, ctypes.byref(info), device, ctypes.sizeof(device))
    )
    return PortInfo(
        name=port,
        device=_library.text(device.value),
        state=_library.text(library.kelvo_status_text(info.state)),
        state_text=_library.text(info.state_text),
        board=bool(info.board),
        identity=_library.text(info.identity),
    )


def ports() -> list[PortInfo]:
    """COM1 .. COM8 and what each holds, one port after the other (Ctrl+C stops between
    them)."""
    return [survey(name) for name in port_names()]


def search() -> str:
    """The name of the first of COM1 .. COM8 where a KelvoM board answers, such as "COM1".
    Raises NoAnswer when none does (kelvo.ports() tells why). A port with something silent
    on it costs a tenth of a second; Ctrl+C is honoured once the search ends."""
    name = ctypes.create_string_buffer(16)
    _library.check(_library.library().kelvo_search(name, ctypes.sizeof(name)))
    return _library.text(name.value)
