#!/usr/bin/python3
"""The Python package's own cost, against kelvo-sim with its line timing on (19200 baud):

1. one ADC read through Python (Board.read_adc(), ctypes into libkelvo) against the same read
   in C++ (kelvo_read_bench, the same library call), median wall time per read and the ratio;
2. Board.sample()'s period over a run (10 s by default, --seconds 60 for a minute): rows
   against the schedule, the mean period from the rows' times and the worst lateness.

    /usr/bin/python3 bench/python_bench.py [--build build] [--reads 300] [--seconds 60]

The simulator runs linked as COM1 of a throw-away config home; nothing of the machine's ports
is opened. It measures and prints; it passes or fails nothing."""

import argparse
import datetime
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(SOURCE / "python"))
sys.path.insert(0, str(SOURCE / "tests" / "python"))


def python_reads(kelvo, port: str, reads: int) -> list[float]:
    with kelvo.Board(port) as board:
        board.read_adc()  # not timed, as the C++ side's first read is not
        micros = []
        for _ in range(reads):
            start = time.perf_counter()
            board.read_adc()
            micros.append((time.perf_counter() - start) * 1e6)
    return micros


def cpp_reads(program: Path, port: str, reads: int) -> list[float]:
    line = subprocess.run(
        [str(program), port, str(reads)], capture_output=True, text=True, check=True
    ).stdout
    return [float(value) for value in line.split()]


def compare_reads(kelvo, program: Path, port: str, what: str, reads: int, rounds: int) -> None:
    """Rounds of C++ and Python reads, taking turns, so that a busy moment of the machine
    falls on both."""
    python, cpp = [], []
    for _ in range(rounds):
        cpp += cpp_reads(program, port, reads)
        python += python_reads(kelvo, port, reads)
    print(f"One ADC read, {what}, {rounds} x {reads} reads each:")
    for name, micros in (("C++", cpp), ("Python", python)):
        print(f"  {name:6} median {statistics.median(micros):8.1f} us  "
              f"mean {statistics.mean(micros):8.1f} us")
    print(f"  Python - C++: {statistics.median(python) - statistics.median(cpp):+.1f} us "
          f"(median), Python / C++: {statistics.median(python) / statistics.median(cpp):.4f} "
          f"(median), {statistics.mean(python) / statistics.mean(cpp):.4f} (mean)")


def sampling(kelvo, port: str, seconds: float, period: float) -> None:
    with kelvo.Board(port) as board:
        rows = board.sample(seconds, period)
    times = [datetime.datetime.fromisoformat(row["time"]).timestamp() for row in rows]
    # Each row against its slot of the schedule, counted from the first row.
    slots = [round((moment - times[0]) / period) for moment in times]
    lateness = [moment - (times[0] + slot * period) for moment, slot in zip(times, slots)]
    due = round(seconds / period)
    mean_period = (times[-1] - times[0]) / slots[-1]
    print(f"sample({seconds:g} s, {period:g} s), line timing on: {len(rows)} rows of {due} "
          f"due ({due - len(rows)} slots skipped after an overrun), {rows.missed} missed")
    print(f"  period over the run {mean_period * 1000:.3f} ms "
          f"({(mean_period - period) / period * 100:+.4f} %); rows from their slots: last "
          f"{lateness[-1] * 1000:+.1f} ms, median {statistics.median(lateness) * 1000:+.1f} ms, "
          f"worst {max(lateness) * 1000:+.1f} ms (row times have millisecond steps)")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(SOURCE / "build"))
    parser.add_argument("--reads", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--period", type=float, default=0.1)
    arguments = parser.parse_args()
    build = Path(arguments.build).resolve()
    library = build / "lib" / "libkelvo.so.1"
    os.environ.setdefault("KELVO_LIBRARY", str(library))

    import kelvo
    from simulator import Simulator, dead_ports

    program = build / "bin" / "kelvo_read_bench"
    with tempfile.TemporaryDirectory() as folder:
        home = Path(folder) / "config"
        dead_ports(home)
        os.environ["XDG_CONFIG_HOME"] = str(home)
        simulators = [
            Simulator(str(build / "bin" / "kelvo-sim"), home, 1, ["--quiet"]),
            Simulator(str(build / "bin" / "kelvo-sim"), home, 2, ["--quiet", "--line-speed"]),
        ]
        try:
            compare_reads(kelvo, program, "COM1", "line timing off", arguments.reads,
                          arguments.rounds)
            compare_reads(kelvo, program, "COM2", "line timing on", arguments.reads,
                          arguments.rounds)
            sampling(kelvo, "COM2", arguments.seconds, arguments.period)
        finally:
            for simulator in simulators:
                simulator.stop()


if __name__ == "__main__":
    main()
