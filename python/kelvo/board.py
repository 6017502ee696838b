"""A KelvoM board on a serial port: one method for each thing the board does."""

from __future__ import annotations

import ctypes
import math
import threading
from collections.abc import Mapping
from typing import NamedTuple

from . import _library, sampling
from .errors import BadArgument, KelvoError
from .registers import Registers

REFERENCES = ("AREF", "AVCC", "IntRef")
DAC_MODES = ("off", "level", "sawtooth", "triangle", "square")

_C_INT_MAX = 2**31 - 1


class Reference(NamedTuple):
    """The ADC reference: "AREF", "AVCC" or "IntRef", and the voltage volts are computed
    with."""

    name: str
    volts: float


def _c_int(value, what: str) -> int:
    # ctypes cuts an int that does not fit silently; the library decides the real range.
    if not isinstance(value, int) or not -_C_INT_MAX - 1 <= value <= _C_INT_MAX:
        raise BadArgument(f"{what} must be a whole number, not {value!r}")
    return value


def _choice(value: str, names: tuple[str, ...], what: str) -> int:
    for index, name in enumerate(names):
        if isinstance(value, str) and value.lower() == name.lower():
            return index
    raise BadArgument(f"{what} must be one of {', '.join(names)}, not {value!r}")


class Board:
    """A KelvoM board on a serial port, held open from ``Board(port)`` to ``close()``.

    >>> with kelvo.Board("COM1") as board:
    ...     board.set_reference("AVCC", 5.0)
    ...     board.volts()[0]

    ``port`` is "COM1" .. "COM8" (any case), as in the window and kelvo-cli, or a device's
    path. While the board is open no other program can use its port. Used as a context
    manager, the board is told that the PC is leaving (``quit()``) and then closed, also when
    the block ends by an exception or Ctrl+C.

    Every method raises a kelvo.KelvoError subclass when it fails (NoAnswer, PortMissing,
    BadArgument, ...), with the library's message. Each call waits for the board at most a
    few tenths of a second, so Ctrl+C is honoured within half a second. A board that went
    away and came back (cable, USB adapter) is found again by the next call.

    One Board may be shared between threads: its calls take turns."""

    def __init__(self, port: str):
        """Opens the port and asks for the board's identity. Raises NoAnswer when nothing
        answers, NotKelvo when something else does, PortMissing, PortBusy,
        PermissionDenied, NotSerial or PortFailed when the port does not open."""
        self._lock = threading.RLock()
        # The library writes the handle straight into this field of the board, so that it is
        # held by the board the moment kelvo_open returns: a Ctrl+C right then finds it here
        # and closes it, and the port is not left held.
        self._handle = ctypes.c_void_p()
        self._port = port
        name = _library.port_name(port)
        # Kept with the handle, so that closing works even while the interpreter shuts down.
        self._library = _library.library()
        try:
            _library.check(self._library.kelvo_open(name, ctypes.byref(self._handle)))
            self._port = _library.text(self._library.kelvo_port_name(self._handle))
        except BaseException:
            self.close()
            raise

    def __repr__(self) -> str:
        return f"<kelvo.Board {self._port} {'closed' if self.closed else 'open'}>"

    def __enter__(self) -> Board:
        return self

    def __exit__(self, exc_type, exc, traceback) -> None:
        try:
            if not self.closed:
                self.quit()
        except Exception:
            # A board gone at the end must not hide the exception that ended the block.
            if exc_type is None:
                raise
        finally:
            self.close()

    def __del__(self):
        self.close()

    def _call(self, function: str, *arguments) -> None:
        with self._lock:
            if self.closed:
                raise BadArgument(f"the board on {self._port} is closed")
            _library.check(getattr(self._library, function)(self._handle, *arguments))

    @property
    def port(self) -> str:
        """The port name the board was opened with."""
        return self._port

    @property
    def closed(self) -> bool:
        """True once ``close()`` was called."""
        handle = getattr(self, "_handle", None)
        return handle is None or handle.value is None

    def close(self) -> None:
        """Releases the port. Sends nothing (call ``quit()`` first, or use ``with``). Closing
        twice, also from two threads at once, is harmless."""
        lock = getattr(self, "_lock", None)
        if lock is None:  # __init__ stopped before there was anything to close
            return
        with lock:
            if self.closed:
                return
            # Taken from the board before it is closed: a Ctrl+C between the two may leave the
            # port held, but can never have the same handle closed twice.
            handle = self._handle.value
            self._handle.value = None
            self._library.kelvo_close(handle)

    def present(self) -> bool:
        """True when the board answers the identity request now; False when nothing or
        something else answers, or its port is gone."""
        try:
            self._call("kelvo_present")
        except BadArgument:
            raise
        except KelvoError:
            return False
        return True

    def _text(self, function: str, size: int) -> str:
        buffer = ctypes.create_string_buffer(size)
        self._call(function, buffer, ctypes.sizeof(buffer))
        return _library.text(buffer.value)

    def identity(self) -> str:
        """The board's identity text, such as "KV-M simulated board 1.0"."""
        return self._text("kelvo_identity", _library.IDENTITY_SIZE)

    def crystal(self) -> str:
        """The board's crystal text, such as "16.000 MHz"."""
        return self._text("kelvo_crystal", _library.CRYSTAL_SIZE)

    def set_clock(self, seconds: int | None = None) -> None:
        """Sets the board's clock: to the PC's local time of day, or to a given second of the
        day (0 .. 86399)."""
        if seconds is None:
            self._call("kelvo_set_clock")
            return
        if not isinstance(seconds, int) or not 0 <= seconds < 2**32:
            raise BadArgument(f"the clock takes a second of the day, 0 .. 86399, not {seconds!r}")
        self._call("kelvo_set_clock_seconds", seconds)

    def quit(self) -> None:
        """Tells the board that the PC is leaving: it switches its LEDs and DAC off and clears
        its LCD. The board stays open."""
        self._call("kelvo_quit")

    @property
    def reference(self) -> Reference:
        """The ADC reference and its voltage, as last set. A new Board computes volts under
        AVCC at 5 V (the window's start) but sends nothing: the board keeps the reference it
        had until set_reference()."""
        reference = ctypes.c_int()
        volts = ctypes.c_double()
        self._call("kelvo_get_reference", ctypes.byref(reference), ctypes.byref(volts))
        return Reference(REFERENCES[reference.value], volts.value)

    def set_reference(self, reference: str, volts: float | None = None) -> None:
        """Selects the ADC reference on the board: "AREF" with the voltage on the AREF pin,
        "AVCC" with the board's supply voltage, or "IntRef" (2.56 V, no volts needed). Volts
        are then computed with it."""
        index = _choice(reference, REFERENCES, "the reference")
        if volts is None:
            if REFERENCES[index] != "IntRef":
                raise BadArgument(f"{REFERENCES[index]} needs its voltage, e.g. 5.0")
            volts = math.nan  # the library ignores it
        try:
            volts = float(volts)
        except (TypeError, ValueError):
            raise BadArgument(f"the reference voltage must be a number, not {volts!r}") from None
        self._call("kelvo_set_reference", index, volts)

    def _read(self) -> tuple[list[int], list[float]]:
        codes = (ctypes.c_uint16 * _library.ADC_CHANNELS)()
        volts = (ctypes.c_double * _library.ADC_CHANNELS)()
        self._call("kelvo_read_adc", codes, volts)
        return list(codes), list(volts)

    def read_adc(self) -> list[int]:
        """Reads the eight ADC inputs: their conversion codes, 0 .. 1023, ADC0 first."""
        return self._read()[0]

    def volts(self) -> list[float]:
        """Reads the eight ADC inputs: their voltages under the reference, ADC0 first, as the
        window shows them."""
        return self._read()[1]

    def read_registers(self) -> Registers:
        """Reads PORT, DDR and PIN of ports B to E."""
        raw = _library.Registers()
        self._call("kelvo_read_registers", ctypes.byref(raw))
        return Registers(*raw.port, *raw.ddr, *raw.pin)

    def write_registers(self, registers: Registers | Mapping[str, int]) -> None:
        """Writes the registers: a whole Registers, or a mapping of some of them by name
        ({"PORTB": 0x40, "DDRB": 0xC0}), in which case the others are read first and written
        back as they were. The board ignores PIN."""
        if isinstance(registers, Mapping):
            registers = self.read_registers().updated(registers)
        if not isinstance(registers, Registers):
            raise BadArgument(f"registers are a kelvo.Registers or a dict, not {registers!r}")
        values = registers.values()
        raw = _library.Registers()
        raw.port[:] = values[0:4]
        raw.ddr[:] = values[4:8]
        raw.pin[:] = values[8:12]
        self._call("kelvo_write_registers", ctypes.byref(raw))

    def set_led(self, led: int, on: bool) -> None:
        """Switches LED1 or LED2 (led 1 or 2) on or off."""
        self._call("kelvo_set_led", _c_int(led, "the LED"), 1 if on else 0)

    def write_lcd(self, text: str) -> None:
        """Shows text on the two-line LCD: lines separated by "\\n", at most 36 characters in
        all with each line break counting as two (the window's limit; a longer text is a
        BadArgument). The board shows the first 16 characters of the first two lines;
        characters it cannot show become "?"."""
        if not isinstance(text, str) or "\0" in text:
            raise BadArgument(f"the LCD takes a text without NUL characters, not {text!r}")
        try:
            encoded = text.encode()
        except UnicodeEncodeError:
            raise BadArgument(f"the LCD text is no valid Unicode: {text!r}") from None
        self._call("kelvo_write_lcd", encoded)

    def set_dac(self, mode: str, minimum: int = 0, maximum: int = 255) -> None:
        """Sets the DAC: mode "off", "level" (holds minimum), "sawtooth", "triangle" or
        "square" (moving from minimum to maximum; a maximum below the minimum runs them
        downwards). Levels are 0 .. 255 of the supply."""
        index = _choice(mode, DAC_MODES, "the DAC mode")
        self._call(
            "kelvo_set_dac", index, _c_int(minimum, "minimum"), _c_int(maximum, "maximum")
        )

    def sample(
        self, seconds: float | None, period: float = 1.0, registers: bool = False
    ) -> sampling.Samples:
        """Reads the ADC every period seconds for seconds seconds (None: until Ctrl+C) and
        returns the rows, in the columns of kelvo-cli log's CSV. See kelvo.Samples."""
        return sampling.sample(self, seconds, period, registers)
