"""The exceptions of the kelvo package: one class for each way a call can fail."""

from __future__ import annotations


class KelvoError(Exception):
    """A call to the board failed. ``str(error)`` is the library's message in plain words, the
    same wording as kelvo-cli's; ``status`` is the library's status code (0 when the failure
    was found before the library was called, such as a library that cannot be loaded)."""

    status = 0

    def __init__(self, message: str):
        super().__init__(message)
        self.message = message


class NoAnswer(KelvoError):
    """The board is silent, or stopped answering in the middle of a reply."""

    status = -1


class NotKelvo(KelvoError):
    """Something answered on the port, but no KelvoM board."""

    status = -2


class PortMissing(KelvoError):
    """No such port, or a port name that leads nowhere (an adapter unplugged)."""

    status = -3


class PortBusy(KelvoError):
    """Another program (or another open Board) holds the port."""

    status = -4


class PermissionDenied(KelvoError):
    """This user may not open the port (on Linux: not in the group that owns it)."""

    status = -5


class NotSerial(KelvoError):
    """The port name leads to something that is no serial device."""

    status = -6


class PortFailed(KelvoError):
    """The port failed in some other way; the message says how."""

    status = -7


class BadArgument(KelvoError, ValueError):
    """A value out of range, a text too long for the LCD, a closed board, an unknown name."""

    status = -8


class BufferTooSmall(KelvoError):
    """The library had more to say than the package's buffer holds (a bug of the package)."""

    status = -9


class NoMemory(KelvoError, MemoryError):
    """The library could not get the memory it needed."""

    status = -10


class LibraryNotFound(KelvoError):
    """The C library (libkelvo.so.1, kelvo.dll) is nowhere the package looks for it."""


_BY_STATUS = {
    cls.status: cls
    for cls in (
        NoAnswer,
        NotKelvo,
        PortMissing,
        PortBusy,
        PermissionDenied,
        NotSerial,
        PortFailed,
        BadArgument,
        BufferTooSmall,
        NoMemory,
    )
}


def error_for_status(status: int, message: str) -> KelvoError:
    """The exception for a failed call's status, carrying the library's message."""
    cls = _BY_STATUS.get(status)
    if cls is None:
        error = KelvoError(message or f"unknown status {status}")
        error.status = status
        return error
    return cls(message)
