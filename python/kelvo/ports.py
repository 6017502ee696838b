"""The library's version and the COM ports: what each holds, and the first with a board."""

from __future__ import annotations

import ctypes
import dataclasses

from . import _library
from .errors import NoAnswer


@dataclasses.dataclass(frozen=True)
class PortInfo:
    """What one COM port holds, as ``kelvo-cli list`` tells it.

    ``name`` is "COM1".."COM8"; ``device`` what the name leads to ("" when nothing);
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
    """The C library's version, "1.0.0" (the package's own is ``kelvo.__version__``)."""
    return _library.text(_library.library().kelvo_version())


def port_names() -> list[str]:
    """COM1 .. COM8, the names the window and kelvo-cli offer."""
    return [f"COM{number}" for number in range(1, _library.PORT_COUNT + 1)]


def survey(port: str) -> PortInfo:
    """One port: opened once, asked for the board's identity, closed. Takes a few tenths of a
    second when something silent is there."""
    library = _library.library()
    info = _library.PortInfo()
    _library.check(library.kelvo_port_survey(port.encode(), ctypes.byref(info)))
    return PortInfo(
        name=_library.text(info.name),
        device=_library.text(info.device),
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
    Raises NoAnswer when none does. Each port is asked on its own, so Ctrl+C is honoured
    between them."""
    for name in port_names():
        if survey(name).board:
            return name
    names = port_names()
    raise NoAnswer(f"no board answers on {names[0]} to {names[-1]} (kelvo.ports() tells why)")
