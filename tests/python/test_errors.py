"""Every way a call fails, as the exception named for it with the library's message."""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import pytest

import kelvo
from conftest import SOURCE, last_error
from kelvo import _library, errors


@pytest.mark.parametrize(
    "status, exception",
    [
        pytest.param(-1, kelvo.NoAnswer, id="no answer"),
        pytest.param(-2, kelvo.NotKelvo, id="not a KelvoM board"),
        pytest.param(-3, kelvo.PortMissing, id="port missing"),
        pytest.param(-4, kelvo.PortBusy, id="port busy"),
        pytest.param(-5, kelvo.PermissionDenied, id="permission denied"),
        pytest.param(-6, kelvo.NotSerial, id="not a serial device"),
        pytest.param(-7, kelvo.PortFailed, id="port failed"),
        pytest.param(-8, kelvo.BadArgument, id="bad argument"),
        pytest.param(-9, kelvo.BufferTooSmall, id="buffer too small"),
        pytest.param(-10, kelvo.NoMemory, id="no memory"),
    ],
)
def test_each_status_has_its_exception(status, exception):
    error = errors.error_for_status(status, "the library's words")
    assert type(error) is exception
    assert isinstance(error, kelvo.KelvoError)
    assert error.status == status
    assert str(error) == "the library's words"
    # The library knows the status by a name of its own.
    name = _library.text(_library.library().kelvo_status_text(status))
    assert name and name != _library.text(_library.library().kelvo_status_text(0))


def test_a_status_the_package_does_not_know_is_still_a_kelvo_error():
    error = errors.error_for_status(-99, "")
    assert type(error) is kelvo.KelvoError
    assert error.status == -99
    assert "-99" in str(error)


def test_bad_argument_is_a_value_error():
    assert issubclass(kelvo.BadArgument, ValueError)


def test_a_silent_board(start_simulator):
    start_simulator(options=["--silent"])
    with pytest.raises(kelvo.NoAnswer) as raised:
        kelvo.Board("COM1")
    assert str(raised.value) == last_error() != ""


def test_something_else_answers(start_simulator):
    start_simulator(options=["--identity", "XY another board"])
    with pytest.raises(kelvo.NotKelvo) as raised:
        kelvo.Board("COM1")
    assert str(raised.value) == last_error() != ""


def make_file(home: Path) -> str:
    (home / "plain-file").write_text("")
    return str(home / "plain-file")


def make_folder(home: Path) -> str:
    (home / "folder").mkdir()
    return str(home / "folder")


def make_link_loop(home: Path) -> str:
    (home / "loop").symlink_to(home / "loop")
    return str(home / "loop")


@pytest.mark.parametrize(
    "make_port, exception",
    [
        pytest.param(lambda home: "COM2", kelvo.PortMissing, id="COM2 leads nowhere"),
        pytest.param(lambda home: str(home / "none" / "tty"), kelvo.PortMissing,
                     id="a path to nothing"),
        pytest.param(make_file, kelvo.NotSerial, id="a plain file"),
        pytest.param(make_folder, kelvo.NotSerial, id="a folder"),
        pytest.param(make_link_loop, kelvo.PortFailed, id="a link that leads to itself"),
    ],
)
def test_a_port_that_does_not_open(config_home, make_port, exception):
    port = make_port(config_home)
    with pytest.raises(exception) as raised:
        kelvo.Board(port)
    assert type(raised.value) is exception
    assert str(raised.value) == last_error()
    assert str(raised.value).startswith(port + ": ")


def test_a_busy_port(board):
    with pytest.raises(kelvo.PortBusy) as raised:
        kelvo.Board("COM1")
    assert "busy" in str(raised.value)
    assert str(raised.value) == last_error()
    assert board.present()  # the first holder goes on undisturbed


@pytest.mark.parametrize(
    "port",
    [
        pytest.param(1, id="a number"),
        pytest.param("COM1\0", id="with NUL"),
        pytest.param("COM1\0x", id="with NUL inside"),
        pytest.param("COM\ud800", id="a lone surrogate"),
    ],
)
@pytest.mark.parametrize("takes_a_port", [kelvo.Board, kelvo.survey])
def test_a_port_name_that_is_no_text(config_home, takes_a_port, port):
    with pytest.raises(kelvo.BadArgument, match="a port is named by a text such as COM1"):
        takes_a_port(port)


@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda board: board.set_led(3, True), id="LED 3"),
        pytest.param(lambda board: board.set_led(0, True), id="LED 0"),
        pytest.param(lambda board: board.set_led(2**40, True), id="LED beyond a C int"),
        pytest.param(lambda board: board.set_dac("level", 256), id="DAC level 256"),
        pytest.param(lambda board: board.set_dac("level", -1), id="DAC level -1"),
        pytest.param(lambda board: board.set_dac("sawtooth", 0, 300), id="DAC maximum 300"),
        pytest.param(lambda board: board.set_dac("sine"), id="DAC mode unknown"),
        pytest.param(lambda board: board.set_dac("level", 1.5), id="DAC level not whole"),
        pytest.param(lambda board: board.set_reference("AREF", -1.0), id="AREF below 0 V"),
        pytest.param(lambda board: board.set_reference("AREF", float("inf")), id="AREF infinite"),
        pytest.param(lambda board: board.set_reference("AVCC"), id="AVCC without volts"),
        pytest.param(lambda board: board.set_reference("AVCC", "five"), id="volts no number"),
        pytest.param(lambda board: board.set_reference("VCC", 5.0), id="reference unknown"),
        pytest.param(lambda board: board.set_clock(86400), id="clock a day on"),
        pytest.param(lambda board: board.set_clock(-1), id="clock before midnight"),
        pytest.param(lambda board: board.write_lcd("x" * 37), id="LCD text too long"),
        pytest.param(lambda board: board.write_lcd("x" * 17 + "\n" + "y" * 18),
                     id="LCD line break counting two"),
        pytest.param(lambda board: board.write_lcd("a\0b"), id="LCD text with NUL"),
        pytest.param(lambda board: board.write_lcd("a\ud800"), id="LCD text, a lone surrogate"),
        pytest.param(lambda board: board.write_registers({"PORTA": 1}), id="register unknown"),
        pytest.param(lambda board: board.write_registers({"PORTB": 256}), id="register 256"),
        pytest.param(lambda board: board.write_registers(kelvo.Registers(DDRB=-1)),
                     id="register below 0"),
        pytest.param(lambda board: board.write_registers([1, 2]), id="registers as a list"),
        pytest.param(lambda board: board.sample(1.0, 0), id="sampling period 0"),
        pytest.param(lambda board: board.sample(-1.0, 0.1), id="sampling duration below 0"),
    ],
)
def test_bad_arguments_send_nothing(board, simulator, call):
    before = simulator.journal()
    with pytest.raises(kelvo.BadArgument) as raised:
        call(board)
    assert str(raised.value)
    assert board.present()  # a "?" after whatever the failed call sent
    assert simulator.wait_for("?  identity", times=before.count("?  identity") + 1)
    assert [told for told in simulator.journal()[len(before):] if told != "PR  registers read"] \
        == ["?  identity"]


def test_the_library_checks_for_null_pointers():
    library = _library.library()
    assert library.kelvo_present(None) == kelvo.BadArgument.status
    assert last_error() != ""
    assert library.kelvo_open(b"COM1", None) == kelvo.BadArgument.status
    assert library.kelvo_read_adc(None, (ctypes.c_uint16 * 8)(), None) == -8


@pytest.mark.skipif(os.geteuid() != 0, reason="needs root, to become another user")
def test_a_port_this_user_may_not_open(simulator, tmp_path):
    # The simulator's pty belongs to root (mode 620); another user, here nobody, may not
    # read it. The package and the library are copied where nobody can read them.
    device = kelvo.survey("COM1").device
    shared = Path(tempfile.mkdtemp(prefix="kelvo-permission-"))
    try:
        shutil.copytree(SOURCE / "python" / "kelvo", shared / "kelvo")
        shutil.copy(os.environ["KELVO_LIBRARY"], shared / "libkelvo.so.1")
        for path in [shared, *shared.rglob("*")]:
            path.chmod(0o755)
        code = (
            "import kelvo\n"
            "try:\n"
            f"    kelvo.Board({device!r})\n"
            "except kelvo.KelvoError as error:\n"
            "    print(type(error).__name__, error)\n"
        )
        result = subprocess.run(
            ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
             sys.executable, "-c", code],
            env={"PYTHONPATH": str(shared), "KELVO_LIBRARY": str(shared / "libkelvo.so.1"),
                 "PYTHONDONTWRITEBYTECODE": "1", "PATH": os.environ.get("PATH", "")},
            capture_output=True, text=True, timeout=60, cwd=shared,
        )
    finally:
        shutil.rmtree(shared)
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("PermissionDenied "), result.stdout
