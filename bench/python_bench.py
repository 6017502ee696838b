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


def python_reads(kelvo, reads: int) -> list[float]:
    with kelvo.Board("COM1") as board:
        board.read_adc()  # the first read may open the port again
        micros = []
        for _ in range(reads):
            start = time.perf_counter()
            board.read_adc()
            micros.append((time.perf_counter() - start) * 1e6)
    return micros


def cpp_reads(program: Path, reads: int) -> dict[str, float]:
    line = subprocess.run(
        [str(program), "COM1", str(reads)], capture_output=True, text=True, check=True
    ).stdout
    return {key: float(value) for key, value in (part.split("=") for part in line.split())}


def sampling(kelvo, seconds: float, period: float) -> None:
    with kelvo.Board("COM1") as board:
        rows = board.sample(seconds, period)
    times = [datetime.datetime.fromisoformat(row["time"]).timestamp() for row in rows]
    expected = round(seconds / period)
    span = times[-1] - times[0]
    mean_period = span / (len(times) - 1)
    lateness = [moment - (times[0] + index * period) for index, moment in enumerate(times)]
    print(f"sample({seconds:g} s, {period:g} s): {len(rows)} rows of {expected} due, "
          f"{rows.missed} missed")
    print(f"  mean period {mean_period * 1000:.3f} ms "
          f"({(mean_period - period) / period * 100:+.3f} %), last row "
          f"{lateness[-1] * 1000:+.1f} ms from its slot, worst {max(lateness) * 1000:+.1f} ms, "
          f"earliest {min(lateness) * 1000:+.1f} ms (row times have millisecond steps)")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(SOURCE / "build"))
    parser.add_argument("--reads", type=int, default=300)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--period", type=float, default=0.1)
    arguments = parser.parse_args()
    build = Path(arguments.build).resolve()
    library = build / "lib" / "libkelvo.so.1"
    os.environ.setdefault("KELVO_LIBRARY", str(library))

    import kelvo
    from simulator import Simulator, dead_ports

    with tempfile.TemporaryDirectory() as folder:
        home = Path(folder) / "config"
        dead_ports(home)
        os.environ["XDG_CONFIG_HOME"] = str(home)
        simulator = Simulator(str(build / "bin" / "kelvo-sim"), home, 1, ["--line-speed"])
        try:
            python = python_reads(kelvo, arguments.reads)
            cpp = cpp_reads(build / "bin" / "kelvo_read_bench", arguments.reads)
            median = statistics.median(python)
            print(f"One ADC read, line timing on, {arguments.reads} reads:")
            print(f"  C++    median {cpp['median_us']:8.1f} us  mean {cpp['mean_us']:8.1f} us")
            print(f"  Python median {median:8.1f} us  mean {statistics.mean(python):8.1f} us")
            print(f"  Python / C++: {median / cpp['median_us']:.4f} (median), "
                  f"{statistics.mean(python) / cpp['mean_us']:.4f} (mean)")
            sampling(kelvo, arguments.seconds, arguments.period)
        finally:
            simulator.stop()


if __name__ == "__main__":
    main()
