"""Every method of kelvo.Board against the simulated board: what it returns, and what the
board was told (the simulator's journal)."""

import re
import threading

import pytest

import kelvo
from kelvo import _library
from simulator import fits

IDENTITY = "KV-M simulated board 1.0"


def assert_told(simulator, action, *expected):
    """The action told the board these commands, the last ones in this order (texts, or
    compiled patterns)."""
    told = simulator.told(action, list(expected))
    assert fits(told, list(expected)), told


def test_opening_asks_for_the_identity(simulator):
    with kelvo.Board("com1") as board:
        assert board.port == "com1"
        assert repr(board) == "<kelvo.Board com1 open>"
    assert simulator.wait_for("?  identity")
    assert simulator.journal()[0] == "?  identity"


def test_identity_and_crystal(board, simulator):
    assert_told(simulator, lambda: board.identity(), "?  identity")
    assert board.identity() == IDENTITY
    assert_told(simulator, lambda: board.crystal(), "X  crystal")
    assert board.crystal() == "16.000 MHz"


@pytest.mark.parametrize(
    "options, identity, crystal",
    [
        pytest.param(["--identity", "KV-М учебная"], "KV-М учебная", "16.000 MHz",
                     id="Cyrillic identity, from Windows-1251"),
        pytest.param(["--identity", "KV" + "x" * 37], "KV" + "x" * 37, "16.000 MHz",
                     id="identity of the longest length"),
        pytest.param(["--crystal", "7,3728 МГц"], IDENTITY, "7,3728 МГц",
                     id="Cyrillic crystal"),
    ],
)
def test_texts_of_other_boards(start_simulator, options, identity, crystal):
    start_simulator(options=options)
    with kelvo.Board("COM1") as board:
        assert board.identity() == identity
        assert board.crystal() == crystal


def test_present(board, simulator):
    assert_told(simulator, lambda: board.present(), "?  identity")
    assert board.present() is True


@pytest.mark.parametrize(
    "seconds, told",
    [
        pytest.param(0, "T  clock set to 00:00:00", id="midnight"),
        pytest.param(3723, "T  clock set to 01:02:03", id="one hour two minutes three seconds"),
        pytest.param(86399, "T  clock set to 23:59:59", id="last second of the day"),
    ],
)
def test_set_clock_to_a_second_of_the_day(board, simulator, seconds, told):
    assert_told(simulator, lambda: board.set_clock(seconds), told)


def test_set_clock_to_the_pcs_time(board, simulator):
    assert_told(simulator, lambda: board.set_clock(), re.compile(r"T  clock set to \d\d:\d\d:\d\d"))


def test_quit(board, simulator):
    assert_told(simulator, lambda: board.quit(), "Q  the PC said goodbye")
    assert not board.closed


@pytest.mark.parametrize(
    "reference, volts, told, kept",
    [
        pytest.param("AREF", 4.096, "AF 00  reference AREF", ("AREF", 4.096), id="AREF"),
        pytest.param("avcc", 5, "AF 01  reference AVCC", ("AVCC", 5.0), id="AVCC, any case"),
        pytest.param("IntRef", None, "AF 02  reference IntRef", ("IntRef", 2.56),
                     id="IntRef without volts"),
        pytest.param("IntRef", 3.3, "AF 02  reference IntRef", ("IntRef", 2.56),
                     id="IntRef ignores volts"),
    ],
)
def test_set_reference(board, simulator, reference, volts, told, kept):
    assert_told(simulator, lambda: board.set_reference(reference, volts), told)
    assert board.reference == kept
    assert isinstance(board.reference, kelvo.Reference)


def test_a_new_board_computes_under_avcc_and_sends_no_reference(board, simulator):
    assert board.reference == ("AVCC", 5.0)
    assert simulator.journal() == ["?  identity"]


def test_read_adc_codes(board, simulator):
    assert_told(simulator, lambda: board.read_adc(), "AR  ADC read")
    codes = board.read_adc()
    assert len(codes) == 8
    assert all(isinstance(code, int) and 0 <= code <= 1023 for code in codes)


# The simulated inputs (sim/README.md): ADC4 is half the 5 V supply, ADC6 ground, ADC7 a 1.1 V
# reference; each code jitters by one step.
@pytest.mark.parametrize(
    "reference, volts, channel, expected_volts",
    [
        pytest.param("AVCC", 5.0, 4, 2.5, id="half the supply under AVCC"),
        pytest.param("AVCC", 5.0, 6, 0.0, id="ground"),
        pytest.param("IntRef", None, 7, 1.1, id="1.1 V reference under IntRef"),
        pytest.param("AREF", 4.096, 4, 2.5, id="half the supply under AREF"),
    ],
)
def test_volts_under_a_reference(board, reference, volts, channel, expected_volts):
    board.set_reference(reference, volts)
    step = board.reference.volts / 1023
    measured = board.volts()
    assert all(isinstance(value, float) for value in measured)
    assert measured[channel] == pytest.approx(expected_volts, abs=2 * step)


def test_volts_are_the_codes_under_the_reference(board):
    board.set_reference("AREF", 4.096)
    codes, volts = board._read()
    assert volts == pytest.approx([code * 4.096 / 1023 for code in codes], abs=1e-6)


POWER_ON = kelvo.Registers(
    PORTB=0x00, PORTC=0x0F, PORTD=0x00, PORTE=0x02,
    DDRB=0xC0, DDRC=0x00, DDRD=0x00, DDRE=0x02,
)


def test_read_registers_after_power_on(board, simulator):
    assert_told(simulator, lambda: board.read_registers(), "PR  registers read")
    registers = board.read_registers()
    for name in ("PORTB", "PORTC", "PORTD", "PORTE", "DDRB", "DDRC", "DDRD", "DDRE"):
        assert getattr(registers, name) == getattr(POWER_ON, name), name
    # PINC: the pulled-up buttons read 1 unless the one on PC0 is being pressed.
    assert registers.PINC & 0x0E == 0x0E
    assert list(registers.as_dict()) == list(kelvo.registers.NAMES)


def test_write_whole_registers(board, simulator):
    written = kelvo.Registers(
        PORTB=0x40, PORTC=0x0F, PORTE=0x02, DDRB=0xC0, DDRC=0xF0, DDRE=0x02, PINB=0x55
    )
    assert_told(simulator, lambda: board.write_registers(written),
                "PW  PORT 40 0F 00 02  DDR C0 F0 00 02  PIN 55 00 00 00 (ignored)")
    read = board.read_registers()
    assert (read.PORTB, read.DDRC) == (0x40, 0xF0)
    assert read.PINB & 0xC0 == 0x40  # the outputs read what PORTB drives


def test_write_some_registers_by_name(board, simulator):
    assert_told(simulator, lambda: board.write_registers({"portd": 0x81, "DDRD": 0x01}),
                "PR  registers read",
                re.compile(r"PW  PORT 00 0F 81 02  DDR C0 00 01 02  PIN .. .. .. .. \(ignored\)"))
    assert board.read_registers().PORTD == 0x81


@pytest.mark.parametrize(
    "led, on, told, portb_bit",
    [
        pytest.param(1, True, "L0  LED1 on", 0x40, id="LED1 on"),
        pytest.param(1, False, "L1  LED1 off", 0x00, id="LED1 off"),
        pytest.param(2, True, "L2  LED2 on", 0x80, id="LED2 on"),
        pytest.param(2, False, "L3  LED2 off", 0x00, id="LED2 off"),
    ],
)
def test_set_led(board, simulator, led, on, told, portb_bit):
    assert_told(simulator, lambda: board.set_led(led, on), told)
    assert board.read_registers().PORTB & (0x40 if led == 1 else 0x80) == portb_bit


@pytest.mark.parametrize(
    "text, told",
    [
        pytest.param("Hello\nWorld", 'D  LCD "Hello" / "World"', id="two lines"),
        pytest.param("Привет\nмир", 'D  LCD "Привет" / "мир"', id="Cyrillic, in Windows-1251"),
        # The window sends a one-line text with a second line of a space.
        pytest.param("x" * 36, 'D  LCD "' + "x" * 36 + '" / " "', id="36 characters, the limit"),
        pytest.param("a\u263ab\nc", 'D  LCD "a?b" / "c"', id="a character the LCD lacks"),
    ],
)
def test_write_lcd(board, simulator, text, told):
    assert_told(simulator, lambda: board.write_lcd(text), told)


@pytest.mark.parametrize(
    "arguments, told",
    [
        pytest.param(("off",), ["V 00  DAC off"], id="off"),
        pytest.param(("level", 128), ["V 00  DAC off", "V 01  DAC level 128"], id="level"),
        pytest.param(("sawtooth", 10, 200), ["V 00  DAC off", "V 02  DAC sawtooth 10..200"],
                     id="sawtooth"),
        pytest.param(("Triangle", 0, 255), ["V 00  DAC off", "V 03  DAC triangle 0..255"],
                     id="triangle, any case"),
        pytest.param(("square", 200, 10), ["V 00  DAC off", "V 04  DAC square 200..10"],
                     id="square downwards"),
    ],
)
def test_set_dac(board, simulator, arguments, told):
    assert_told(simulator, lambda: board.set_dac(*arguments), *told)


def test_a_dac_level_shows_on_adc0(board):
    board.set_reference("AVCC", 5.0)
    board.set_dac("level", 51)  # 1 V
    assert board.volts()[0] == pytest.approx(1.0, abs=2 * 5.0 / 1023)


def test_the_context_manager_quits_and_closes(simulator):
    with kelvo.Board("COM1") as board:
        board.set_led(1, True)
    assert board.closed
    assert simulator.wait_for("Q  the PC said goodbye")
    assert simulator.journal()[-1] == "Q  the PC said goodbye"
    with kelvo.Board("COM1") as again:  # the port was released
        assert again.present()


def test_the_context_manager_quits_when_the_block_fails(simulator):
    with pytest.raises(ZeroDivisionError):
        with kelvo.Board("COM1") as board:
            1 / 0
    assert board.closed
    assert simulator.wait_for("Q  the PC said goodbye")


class WatchedLock:
    """A board's lock that counts the threads that came to take it."""

    def __init__(self):
        self._lock = threading.RLock()
        self._changed = threading.Condition()
        self.comers = 0

    def __enter__(self):
        with self._changed:
            self.comers += 1
            self._changed.notify_all()
        self._lock.acquire()
        return self

    def __exit__(self, *exc):
        self._lock.release()

    def wait_for_comers(self, count: int) -> bool:
        with self._changed:
            return self._changed.wait_for(lambda: self.comers >= count, timeout=30)


def test_two_threads_closing_one_board_close_its_handle_once(board, monkeypatch):
    closed = []
    close = board._library.kelvo_close

    def counted_close(handle):
        closed.append(handle)
        if len(closed) == 1:  # a second close of the same handle would free it twice
            close(handle)

    monkeypatch.setattr(board._library, "kelvo_close", counted_close)
    board._lock = WatchedLock()
    with board._lock:  # both closers come while the board is busy
        closers = [threading.Thread(target=board.close) for _ in range(2)]
        for closer in closers:
            closer.start()
        assert board._lock.wait_for_comers(3)
    for closer in closers:
        closer.join()
    assert len(closed) == 1
    assert board.closed


def test_ctrl_c_as_the_port_opens_leaves_it_free(simulator, monkeypatch):
    library = _library.library()
    open_board = library.kelvo_open

    def interrupted(*arguments):
        open_board(*arguments)
        raise KeyboardInterrupt  # the moment between the library's return and the handle kept

    with monkeypatch.context() as patch, pytest.raises(KeyboardInterrupt):
        patch.setattr(library, "kelvo_open", interrupted)
        kelvo.Board("COM1")
    with kelvo.Board("COM1") as board:  # not PortBusy: the port was released
        assert board.present()


def test_a_closed_board(simulator):
    board = kelvo.Board("COM1")
    board.close()
    board.close()
    assert repr(board) == "<kelvo.Board COM1 closed>"
    with pytest.raises(kelvo.BadArgument, match="the board on COM1 is closed"):
        board.read_adc()


def test_help_shows_the_docstrings():
    import pydoc

    text = pydoc.render_doc(kelvo.Board, renderer=pydoc.plaintext)
    for method in ("present", "identity", "crystal", "set_clock", "quit", "set_reference",
                   "read_adc", "volts", "read_registers", "write_registers", "set_led",
                   "write_lcd", "set_dac", "sample", "close"):
        assert getattr(kelvo.Board, method).__doc__, method
        assert method in text

