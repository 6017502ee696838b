"""Fixtures of the kelvo package's tests: a config home whose ports lead nowhere, kelvo-sim
linked into it, and a board open on it.

KELVO_LIBRARY names the library under test and KELVO_SIM the simulator (ctest sets both, and
KELVO_CLI for the comparisons with kelvo-cli); by hand, they default to a build in build/."""

from __future__ import annotations

import os
import sys
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
BUILD = SOURCE / "build"
sys.path.insert(0, str(SOURCE / "python"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
os.environ.setdefault("KELVO_LIBRARY", str(BUILD / "lib" / "libkelvo.so.1"))

import kelvo  # noqa: E402
from simulator import Simulator, dead_ports  # noqa: E402


def program(variable: str, name: str) -> str:
    return os.environ.get(variable) or str(BUILD / "bin" / name)


def last_error() -> str:
    """The library's words for this thread's latest call."""
    from kelvo import _library

    return _library.text(_library.library().kelvo_last_error())


@pytest.fixture
def config_home(tmp_path, monkeypatch) -> Path:
    """XDG_CONFIG_HOME of this test, with COM1..COM8 leading nowhere."""
    home = tmp_path / "config"
    dead_ports(home)
    monkeypatch.setenv("XDG_CONFIG_HOME", str(home))
    return home


@pytest.fixture
def start_simulator(config_home):
    """Starts kelvo-sim as COMn with the given options; all stop with the test."""
    started = []

    def start(number: int = 1, options=()) -> Simulator:
        simulator = Simulator(program("KELVO_SIM", "kelvo-sim"), config_home, number, options)
        started.append(simulator)
        return simulator

    yield start
    for simulator in started:
        simulator.stop()


@pytest.fixture
def simulator(start_simulator) -> Simulator:
    """kelvo-sim as COM1."""
    return start_simulator()


@pytest.fixture
def board(simulator):
    """The simulated board open on COM1; closed after the test."""
    opened = kelvo.Board("COM1")
    assert simulator.wait_for("?  identity")
    yield opened
    opened.close()
