"""kelvo-sim as a child process of a test, linked as a COM port of a throw-away config home,
with its journal of commands read as it comes."""

from __future__ import annotations

import os
import re
import signal
import subprocess
import threading
import time
from pathlib import Path

# A journal line: seconds since power-on, then the command ("     0.072  ?  identity").
_JOURNAL_LINE = re.compile(r"^\s*\d+\.\d{3}  (.*)$")
WAIT_LIMIT = 20.0


def dead_ports(home: Path) -> Path:
    """A config home whose COM1..COM8 all lead nowhere, so that no serial port of the machine
    is ever opened. Returns its ports folder."""
    ports = home / "_KV-Tools" / "KelvoM" / "ports"
    ports.mkdir(parents=True, exist_ok=True)
    for number in range(1, 9):
        link = ports / f"COM{number}"
        if link.is_symlink():
            link.unlink()
        link.symlink_to(home / "no-such-device")
    return ports


def fits(entries: list[str], expected: list) -> bool:
    """Whether journal entries match expected ones: texts, or compiled patterns that fit the
    whole entry."""
    return len(entries) == len(expected) and all(
        entry == want if isinstance(want, str) else bool(want.fullmatch(entry))
        for entry, want in zip(entries, expected)
    )


class Simulator:
    """kelvo-sim linked as COMn of the config home; returns once the link leads to it."""

    def __init__(self, executable: str, home: Path, number: int = 1, options=()):
        self.port = f"COM{number}"
        self._lines: list[str] = []
        self._changed = threading.Condition()
        self._process = subprocess.Popen(
            [executable, "--link", self.port, *options],
            env={**os.environ, "XDG_CONFIG_HOME": str(home)},
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
            encoding="utf-8",
        )
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        if not self.wait_for(f"linked as {self.port}"):
            self.stop()
            raise RuntimeError("kelvo-sim did not start:\n" + self.output())

    def _read(self) -> None:
        for line in self._process.stdout:
            with self._changed:
                self._lines.append(line.rstrip("\n"))
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    def output(self) -> str:
        with self._changed:
            return "\n".join(self._lines)

    def journal(self) -> list[str]:
        """The commands the board was told so far, without their times."""
        with self._changed:
            lines = list(self._lines)
        return [match[1] for match in map(_JOURNAL_LINE.match, lines) if match]

    def wait_for(self, text: str, times: int = 1) -> bool:
        """Waits until the output holds text so many times (False when it never does)."""
        deadline = time.monotonic() + WAIT_LIMIT
        with self._changed:
            while sum(text in line for line in self._lines) < times:
                left = deadline - time.monotonic()
                if left <= 0 or (self._process.poll() is not None and not self._reader.is_alive()):
                    return False
                self._changed.wait(left)
            return True

    def told(self, action, expected: list) -> list[str]:
        """Runs action and returns the last entries of the journal, as many as expected has,
        once they match it (each a text, or a compiled pattern that fits the whole entry) or
        the wait is over. A command without a reply reaches the journal after the call, and a
        reply goes out a moment before its command's entry, so what the board was told is
        waited for: at least as many entries as expected has beyond those there before, and
        the last ones matching it."""
        before = len(self.journal())
        action()

        def tail() -> list[str]:
            return self.journal()[-len(expected):]

        def matches() -> bool:
            return len(self.journal()) >= before + len(expected) and fits(tail(), expected)

        deadline = time.monotonic() + WAIT_LIMIT
        with self._changed:
            while not matches() and time.monotonic() < deadline:
                self._changed.wait(deadline - time.monotonic())
        return tail()

    def stop(self) -> int:
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGTERM)
        status = self._process.wait(WAIT_LIMIT)
        self._reader.join(WAIT_LIMIT)
        return status
