"""Board.sample(): rows in the columns of kelvo-cli log, on a schedule that does not drift, and
Ctrl+C."""

import datetime
import os
import signal
import subprocess
import sys

import pytest

import kelvo
from conftest import SOURCE, program
from kelvo.sampling import Schedule, timestamp


def kelvo_cli_log_header(*options) -> list[str]:
    result = subprocess.run(
        [program("KELVO_CLI", "kelvo-cli"), "--port", "COM1", "log", "--count", "1", *options],
        capture_output=True, text=True, check=True,
    )
    return result.stdout.splitlines()[0].split(",")


@pytest.mark.parametrize(
    "registers, options",
    [
        pytest.param(False, [], id="ADC only"),
        pytest.param(True, ["--registers"], id="with the registers"),
    ],
)
def test_columns_are_those_of_kelvo_cli_log(simulator, registers, options):
    header = kelvo_cli_log_header(*options)
    with kelvo.Board("COM1") as board:
        rows = board.sample(0.25, 0.1, registers=registers)
    # Three slots; a busy machine may make a reading overrun its slot, never add one.
    assert 1 <= len(rows) <= 3
    assert rows.missed == 0
    for row in rows:
        assert list(row) == header
        assert all(isinstance(row[f"ADC{channel}"], int) for channel in range(8))
        assert all(isinstance(row[f"ADC{channel}_V"], float) for channel in range(8))
    assert rows.columns() == header


def test_the_reference_goes_first_then_a_read_each_period(board, simulator):
    board.set_reference("IntRef")
    assert simulator.wait_for("AF 02  reference IntRef")
    rows = board.sample(0.5, 0.1)
    assert 1 <= len(rows) <= 5 and rows.missed == 0
    assert simulator.wait_for("AR  ADC read", times=len(rows))
    expected = ["AF 02  reference IntRef"] * 2 + ["AR  ADC read"] * len(rows)
    assert simulator.journal()[-len(expected):] == expected
    assert all(row["ADC7_V"] == pytest.approx(1.1, abs=0.01) for row in rows)


def test_times_as_the_csv_has_them(board):
    rows = board.sample(0.3, 0.1)
    times = [row["time"] for row in rows]
    for text in times:
        moment = datetime.datetime.fromisoformat(text)
        assert moment.utcoffset() is not None
        assert text == timestamp(moment)
        assert len(text.split("T")[1].split(".")[1]) == 3 + len("+00:00")
    assert times == sorted(times)


@pytest.mark.parametrize(
    "zone, offset",
    [
        pytest.param("UTC0", "+00:00", id="UTC"),
        pytest.param("MSK-3", "+03:00", id="Moscow"),
        pytest.param("NST3:30", "-03:30", id="half an hour behind"),
    ],
)
def test_timestamp_offset(monkeypatch, zone, offset):
    import time

    monkeypatch.setenv("TZ", zone)
    time.tzset()
    try:
        moment = datetime.datetime(2026, 3, 1, 14, 5, 9, 42_900)
        assert timestamp(moment) == f"2026-03-01T14:05:09.042{offset}"
    finally:
        monkeypatch.undo()
        time.tzset()


def test_rows_go_to_matplotlib_and_numpy_unchanged(board, tmp_path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy

    rows = board.sample(0.2, 0.1)
    assert numpy.array(rows["ADC4"]).shape == (len(rows),)
    figure, axes = plt.subplots()
    [line] = axes.plot("ADC1_V", "ADC0_V", data=rows)
    assert list(line.get_ydata()) == rows["ADC0_V"]
    figure.savefig(tmp_path / "rows.png")
    plt.close(figure)


@pytest.mark.parametrize(
    "period, seconds, ends, due",
    [
        pytest.param(0.1, 1.0, [0.01, 0.12, 0.25], [0.1, 0.2, 0.3], id="on time"),
        pytest.param(0.1, 1.0, [0.35], [0.4], id="an overrun skips the slots it covered"),
        pytest.param(0.1, 1.0, [0.05, 0.09, 0.11], [0.1, 0.2, 0.3],
                     id="early ends keep the slots"),
        pytest.param(0.1, 0.3, [0.01, 0.12, 0.21], [0.1, 0.2, None],
                     id="nothing due at the end"),
        pytest.param(0.25, None, [1000.1], [1000.25], id="no end"),
    ],
)
def test_schedule(period, seconds, ends, due):
    schedule = Schedule(0.0, period, seconds)
    got = [schedule.next_after(now) for now in ends]
    assert got == [None if value is None else pytest.approx(value) for value in due]


def test_schedule_holds_over_hours():
    schedule = Schedule(100.0, 0.1, None)
    now = 100.0
    for _ in range(36_000):
        due = schedule.next_after(now + 0.003)
        now = due
    assert now == pytest.approx(100.0 + 3600.0)


def test_ctrl_c_ends_sampling_without_an_end_with_the_rows_so_far(simulator):
    child = subprocess.Popen(
        [sys.executable, "-c",
         "import kelvo\n"
         "with kelvo.Board('COM1') as board:\n"
         "    rows = board.sample(None, 0.1)\n"
         "print(len(rows), 'rows')\n"],
        env={**os.environ, "PYTHONPATH": str(SOURCE / "python")},
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        # Python raises KeyboardInterrupt only when SIGINT was not ignored at its start.
        preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL),
    )
    try:
        assert simulator.wait_for("AR  ADC read", times=3)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=30)
    finally:
        child.kill()
    assert child.returncode == 0, err
    assert int(out.split()[0]) >= 2  # the third read may be the one interrupted
    assert simulator.wait_for("Q  the PC said goodbye")
