"""A board that goes away and comes back (kelvo-sim --vanish-after, --return-after): errors
while it is gone, found again by the next call, and sampling that goes on across the gap.
These rest on the simulator's return within the margins below, so ctest runs them with the
tests labelled "timing"."""

import pytest

import kelvo


def test_a_board_gone_and_back(start_simulator):
    # The port vanishes after the second command (open, one read) and comes back 3 s later.
    simulator = start_simulator(options=["--vanish-after", "2", "--return-after", "3"])
    board = kelvo.Board("COM1")
    try:
        board.read_adc()
        assert simulator.wait_for("the port vanished")
        with pytest.raises((kelvo.NoAnswer, kelvo.PortMissing)):
            board.read_adc()
        assert not board.present()
        assert simulator.wait_for("kelvo-sim: the board is on", times=2)  # back
        assert board.present()
        assert len(board.read_adc()) == 8  # and gone again after it: no quit
    finally:
        board.close()


def test_a_board_gone_meanwhile_gives_no_rows_and_the_reference_again(start_simulator):
    # Gone after every 4 commands (the first time: open, reference, sample's reference, a
    # read), back 0.3 s later.
    simulator = start_simulator(options=["--vanish-after", "4", "--return-after", "0.3"])
    board = kelvo.Board("COM1")
    try:
        board.set_reference("AVCC", 5.0)
        rows = board.sample(2.0, 0.1)
    finally:
        board.close()
    assert rows.missed >= 1
    assert len(rows) >= 2
    # The first command after each return is the reference. (The journal line of the command
    # that made the board vanish may follow the vanishing's own line, never its return's.)
    lines = simulator.output().splitlines()
    returns = [i for i, line in enumerate(lines) if line.startswith("kelvo-sim: the board is on")]
    assert len(returns) >= 2
    for index in returns[1:]:
        following = [line for line in lines[index:] if not line.startswith("kelvo-sim:")]
        if following:
            assert following[0].endswith("AF 01  reference AVCC"), following[0]
