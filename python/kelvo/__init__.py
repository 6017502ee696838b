"""The KelvoM board from Python: the same board layer as Kelvo Demo and kelvo-cli, through the
C library libkelvo.

>>> import kelvo
>>> with kelvo.Board(kelvo.search()) as board:
...     board.set_reference("AVCC", 5.0)
...     board.set_dac("level", 128)
...     print(board.volts()[0])

kelvo.ports() tells what each of COM1 .. COM8 holds, kelvo.search() finds the first board,
kelvo.Board(port) opens one (see help(kelvo.Board)), and Board.sample() reads the ADC over
time into rows that pandas and matplotlib take. Failures raise kelvo.KelvoError subclasses
named for what went wrong.

The library is looked for in KELVO_LIBRARY, inside this package, beside the installed program
on Windows, and then among the system's libraries (see kelvo._library).
"""

from .board import DAC_MODES, REFERENCES, Board, Reference
from .errors import (
    BadArgument,
    BufferTooSmall,
    KelvoError,
    LibraryNotFound,
    NoAnswer,
    NoMemory,
    NotKelvo,
    NotSerial,
    PermissionDenied,
    PortBusy,
    PortFailed,
    PortMissing,
)
from .ports import PortInfo, ports, search, survey, version
from .registers import Registers
from .sampling import Samples

__version__ = "1.1.0"

__all__ = [
    "DAC_MODES",
    "REFERENCES",
    "BadArgument",
    "Board",
    "BufferTooSmall",
    "KelvoError",
    "LibraryNotFound",
    "NoAnswer",
    "NoMemory",
    "NotKelvo",
    "NotSerial",
    "PermissionDenied",
    "PortBusy",
    "PortFailed",
    "PortInfo",
    "PortMissing",
    "Reference",
    "Registers",
    "Samples",
    "ports",
    "search",
    "survey",
    "version",
]
