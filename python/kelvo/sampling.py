"""The ADC over time: readings on a fixed schedule, as rows in the columns of kelvo-cli log."""

from __future__ import annotations

import datetime
import math
import time

from .errors import BadArgument, KelvoError

CHANNELS = 8
COLUMNS = (
    ("time",)
    + tuple(f"ADC{channel}" for channel in range(CHANNELS))
    + tuple(f"ADC{channel}_V" for channel in range(CHANNELS))
)


class Samples(list):
    """The rows of ``Board.sample()``: a list of dicts, one a reading, with the columns of
    ``kelvo-cli log``'s CSV: "time", "ADC0".."ADC7" (codes, ints), "ADC0_V".."ADC7_V" (volts,
    floats) and with registers=True "PORTB".."PINE" (ints).

    "time" is the PC's local time of the reading as the CSV has it,
    "2026-03-01T14:05:09.042+03:00" (``pandas.to_datetime`` and ``datetime.fromisoformat``
    read it).

    Both pandas and matplotlib take it as it is: ``pandas.DataFrame(rows)``, and since
    ``rows["ADC0_V"]`` is that column as a list, ``plt.plot(rows["ADC0_V"])`` or
    ``plt.plot("ADC1_V", "ADC0_V", data=rows)``.

    ``missed`` counts the readings the board did not answer (no row for them)."""

    missed = 0

    def __getitem__(self, key):
        if isinstance(key, str):
            return [row[key] for row in self]
        return super().__getitem__(key)

    def columns(self) -> list[str]:
        """The column names, in the CSV's order."""
        return list(self[0]) if self else list(COLUMNS)


def timestamp(moment: datetime.datetime | None = None) -> str:
    """A local time as kelvo-cli log writes it: "2026-03-01T14:05:09.042+03:00"."""
    moment = moment or datetime.datetime.now()
    return moment.astimezone().isoformat(timespec="milliseconds")


class Schedule:
    """Reading k is due at start + k × period on the monotonic clock, so the period holds over
    hours whatever one reading costs; a reading that overran skips the slots it covered. No
    reading is due at or after start + seconds."""

    def __init__(self, start: float, period: float, seconds: float | None):
        self.start = start
        self.period = period
        self.end = math.inf if seconds is None else start + seconds
        self.slot = 0

    def next_after(self, now: float) -> float | None:
        """When the next reading is due after one that ended at now; None once over."""
        passed = math.floor((now - self.start) / self.period)
        self.slot = max(self.slot + 1, passed + 1)
        due = self.start + self.slot * self.period
        return None if due >= self.end else due


def _positive(value, what: str) -> float:
    try:
        number = float(value)
    except (TypeError, ValueError):
        number = math.nan
    if not number > 0 or math.isinf(number):
        raise BadArgument(f"{what} must be a number of seconds above 0, not {value!r}")
    return number


def sample(board, seconds: float | None, period: float, registers: bool) -> Samples:
    """Board.sample: the reference goes to the board first (as kelvo-cli log sends it), then a
    reading every period seconds. A reading the board does not answer gives no row and is
    counted in ``missed``; the reference then goes again with the next reading the board
    answers, in case it was reset meanwhile. Ctrl+C ends the sampling and returns the rows
    read so far."""
    period = _positive(period, "the period")
    if seconds is not None:
        seconds = _positive(seconds, "the duration")
    rows = Samples()
    reference = board.reference
    board.set_reference(*reference)
    schedule = Schedule(time.monotonic(), period, seconds)
    reference_due = False
    try:
        while True:
            try:
                if reference_due:
                    board.set_reference(*reference)
                codes, volts = board._read()
                image = board.read_registers().as_dict() if registers else {}
            except BadArgument:
                raise
            except KelvoError:
                rows.missed += 1
                reference_due = True
            else:
                reference_due = False
                row = dict(zip(COLUMNS, [timestamp(), *codes, *volts]))
                row.update(image)
                rows.append(row)
            due = schedule.next_after(time.monotonic())
            if due is None:
                break
            time.sleep(max(0.0, due - time.monotonic()))
    except KeyboardInterrupt:
        pass
    return rows
