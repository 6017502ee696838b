// The simulated board as the program meets it: kelvo-sim in its own process, linked as COM1
// of a throw-away config home, driven through the Board functions over its pty, one opening
// per action.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "board.h"
#include "config_home.h"
#include "simulator_process.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;
using testing::ConfigHome;
using testing::SimulatorProcess;

// The LEDs sit on PB6 and PB7, the two bits set in the power-on DDR of port B. Tests mask with
// both, so the other pins of the port do not matter.
constexpr std::uint8_t kLed1 = 0x40;
constexpr std::uint8_t kLed2 = 0x80;

// The braces zero each run, so a read that fails shows zeros and not leftover memory.
struct Registers {
    RegisterRun port{};
    RegisterRun ddr{};
    RegisterRun pin{};
};

class SimulatedBoardTest : public ::testing::Test {
  protected:
    // One opening of COM1, as the program makes for every action.
    template <typename Action>
    void Opening(Action action) {
        // ASSERT_TRUE returns from this function only: if the port does not open, the action is
        // skipped and the test body goes on with the failure recorded. An ASSERT inside an action
        // likewise leaves just that action, and the port is still closed.
        ComPort port;
        ASSERT_TRUE(OpenComPort(port, "COM1"));
        action(port);
        CloseComPort(port);
    }

    // Takes an opening of its own, so whatever a test set in an earlier opening must have
    // outlasted the closing of the port.
    Registers ReadRegisters() {
        Registers registers;
        Opening([&](ComPort& port) {
            EXPECT_TRUE(BoardReadPorts(port, registers.port, registers.ddr, registers.pin));
        });
        return registers;
    }

    AdcValues ReadAdc() {
        AdcValues values{};
        Opening([&](ComPort& port) { EXPECT_TRUE(BoardReadAdc(port, values)); });
        return values;
    }

    // The order of these two members matters: the config home has to exist before kelvo-sim starts
    // and puts its link there, and as members are destroyed in reverse, the process object goes
    // before the folder.
    ConfigHome home;
    SimulatorProcess sim{KELVO_SIM_PATH, 1};
};

TEST_F(SimulatedBoardTest, AnswersTheConnectionUpdateInOneOpening) {
    Opening([](ComPort& port) {
        EXPECT_TRUE(BoardIsPresent(port));
        EXPECT_EQ(BoardGetId(port), "KV-M simulated board 1.0");
        EXPECT_EQ(BoardGetXtal(port), "16.000 MHz");
        // 86398 seconds, two before midnight. The command has no reply, so the simulator's own
        // output is the only sign that it arrived.
        BoardSetTimeOfDay(port, 23 * 3600 + 59 * 60 + 58);
    });
    EXPECT_TRUE(sim.WaitForOutput("T  clock set to 23:59:58"));
}

TEST_F(SimulatedBoardTest, KeepsServingAcrossManyOpenings) {
    // Closing the program's end of a pty can look like a hangup to the other end; the board must
    // take that as the end of one action and not of its service.
    for (int opening = 0; opening < 40; ++opening) {
        Opening([](ComPort& port) { EXPECT_TRUE(BoardIsPresent(port)); });
    }
}

TEST_F(SimulatedBoardTest, RegistersAreWrittenAndReadBackWithPinsFollowing) {
    Registers registers = ReadRegisters();
    // The power-on state, in the order B, C, D, E: pull-ups on PC0..PC3 and TXD high.
    EXPECT_EQ(registers.port, (RegisterRun{0x00, 0x0F, 0x00, 0x02}));
    EXPECT_EQ(registers.ddr, (RegisterRun{0xC0, 0x00, 0x00, 0x02}));

    // On port B this makes PB0 an output beside the two LEDs and drives PB0 and PB7 high, PB6 low.
    // The PIN run is all ones so that a board that stored it would be found out.
    Opening([](ComPort& port) {
        BoardWritePorts(port, {0x81, 0xF0, 0x00, 0x02}, {0xC1, 0xF0, 0x00, 0x02},
                        {0xFF, 0xFF, 0xFF, 0xFF});
    });
    registers = ReadRegisters();
    EXPECT_EQ(registers.port, (RegisterRun{0x81, 0xF0, 0x00, 0x02}));
    EXPECT_EQ(registers.ddr, (RegisterRun{0xC1, 0xF0, 0x00, 0x02}));
    // Outputs read what they drive; PC0..PC3 lost their pull-ups and read 0 while released
    // (the button on PC0 may be pressed, which reads 0 too); the written PIN bytes changed
    // nothing.
    EXPECT_EQ(registers.pin[0], 0x81);
    EXPECT_EQ(registers.pin[1], 0xF0);
    // Port D is left out on purpose: PD7 carries the square wave, whose level depends on the
    // moment of the read. For port E, 0x03 is TXD driven high plus RXD idling high.
    EXPECT_EQ(registers.pin[3], 0x03);
}

TEST_F(SimulatedBoardTest, LedsAreBitsOfPortB) {
    Opening([](ComPort& port) {
        BoardSetLed1(port, true);
        BoardSetLed2(port, false);
    });
    // Masking with both LEDs checks two things at once: LED1 is on and LED2 is off.
    EXPECT_EQ(ReadRegisters().port[0] & (kLed1 | kLed2), kLed1);
    Opening([](ComPort& port) {
        BoardSetLed1(port, false);
        BoardSetLed2(port, true);
    });
    const Registers registers = ReadRegisters();
    EXPECT_EQ(registers.port[0] & (kLed1 | kLed2), kLed2);
    // The LED pins are outputs from power-on, so PIN shows the same bits as PORT.
    EXPECT_EQ(registers.pin[0] & (kLed1 | kLed2), kLed2);
}

TEST_F(SimulatedBoardTest, AdcFollowsTheReferenceAndChannel0TheDac) {
    Opening([](ComPort& port) {
        BoardSetAdcRef(port, 1);  // AVCC, 5 V
        // Mode 1 is a steady level and uses the first of the two; 255 is the top of the range, so
        // channel 0 reads full scale against AVCC.
        BoardSetDac(port, 1, 255, 0);
    });
    AdcValues values = ReadAdc();
    EXPECT_GE(values[0], 1022);
    // About 225 against 5 V; with the internal reference further down the same input gives about
    // 440.
    EXPECT_NEAR(values[7], 1.1 / 5.0 * 1023, 2);
    EXPECT_LE(values[6], 1);
    // Ten-bit codes also guard the byte order: 225 with its bytes swapped would be 57600.
    for (const std::uint16_t code : values) EXPECT_LE(code, 1023);

    Opening([](ComPort& port) {
        BoardSetAdcRef(port, 2);  // IntRef, 2.56 V
        // With the DAC off channel 0 has to fall to the bottom, whatever the reference.
        BoardSetDac(port, 0, 0, 0);
    });
    values = ReadAdc();
    EXPECT_LE(values[0], 1);
    EXPECT_NEAR(values[7], 1.1 / 2.56 * 1023, 2);
}

TEST_F(SimulatedBoardTest, DacModesAreTakenWithTheirLevels) {
    Opening([](ComPort& port) {
        BoardSetDac(port, 2, 0x10, 0xF0);
        BoardSetDac(port, 4, 0x00, 0x80);
        // The steady level ignores the second value, so the output names 128 and not 255.
        BoardSetDac(port, 1, 0x80, 0xFF);
    });
    EXPECT_TRUE(sim.WaitForOutput("V 02  DAC sawtooth 16..240"));
    EXPECT_TRUE(sim.WaitForOutput("V 04  DAC square 0..128"));
    EXPECT_TRUE(sim.WaitForOutput("V 01  DAC level 128"));
    // Each BoardSetDac call also sends mode 0, so three calls must show it three times.
    EXPECT_TRUE(sim.WaitForOutput("V 00  DAC off", 3));
}

TEST_F(SimulatedBoardTest, LcdShowsTwoLinesInWindows1251) {
    // The text is UTF-8 here, one byte a letter on the line, and UTF-8 again in the simulator's
    // output.
    Opening([](ComPort& port) { BoardWriteLcd(port, {"Привет"}); });
    // A memo of one line still fills both lines of the display; the second arrives as a single
    // space.
    EXPECT_TRUE(sim.WaitForOutput("D  LCD \"Привет\" / \" \""));
}

TEST_F(SimulatedBoardTest, FurtherLcdLinesNeverDesynchronise) {
    Opening([](ComPort& port) {
        // AVCC first, so that the DAC at 255 reads as full scale on channel 0 below.
        BoardSetAdcRef(port, 1);
        // A third line that looks like the identity request, and the DAC command right after.
        BoardWriteLcd(port, {"first", "second", "?PR", "AR"});
        BoardSetDac(port, 1, 255, 0);
        AdcValues values{};
        ASSERT_TRUE(BoardReadAdc(port, values));
        EXPECT_GE(values[0], 1022);  // the reply to "AR", not an identity text
    });
    // Both lines must be reported as text, which shows that they were consumed whole and not
    // obeyed.
    EXPECT_TRUE(sim.WaitForOutput("D  one more line, not shown: \"?PR\""));
    EXPECT_TRUE(sim.WaitForOutput("D  one more line, not shown: \"AR\""));
}

TEST_F(SimulatedBoardTest, EachLcdTextOfAFastTypistIsShown) {
    // One opening per keystroke, back to back, as the memo's change handler sends them.
    for (const char* typed : {"H", "He", "Hel"}) {
        // The board has to see the "D" of the next text as a new command and not as a third line
        // of the text before it, although only a closing and an opening lie between them.
        Opening([typed](ComPort& port) { BoardWriteLcd(port, {typed, "LCD example"}); });
    }
    EXPECT_TRUE(sim.WaitForOutput("D  LCD \"Hel\" / \"LCD example\""));
}

TEST_F(SimulatedBoardTest, CommandRightAfterTheLcdTextIsAnsweredInTime) {
    Opening([](ComPort& port) {
        BoardWriteLcd(port, {"a", "b"});
        // A byte after a complete LCD text may be a command or a further line. The board must
        // settle that before the program's read times out.
        EXPECT_TRUE(BoardIsPresent(port));
    });
}

TEST_F(SimulatedBoardTest, RequestsRightAfterAnLcdTextOfAnyLengthGetWholeReplies) {
    // From no line at all to five, among them an empty line and one that spells a command. None
    // may leave the board inside a text when the request comes, nor draw a reply of its own.
    const std::vector<std::vector<std::string>> memos = {
        {}, {"one"}, {"one", "two"}, {"one", "", "PR"}, {"a", "b", "c", "d", "e"}};
    for (const auto& memo : memos) {
        // Names the memo by its number of lines in a failure message; the five sizes differ.
        SCOPED_TRACE(memo.size());
        Opening([&memo](ComPort& port) {
            BoardWriteLcd(port, memo);
            RegisterRun port_run{}, ddr_run{}, pin_run{};
            EXPECT_TRUE(BoardReadPorts(port, port_run, ddr_run, pin_run));
            // Power-on values, so a missing or surplus byte ahead of the reply would show as a
            // shifted run.
            EXPECT_EQ(port_run, (RegisterRun{0x00, 0x0F, 0x00, 0x02}));
            EXPECT_EQ(ddr_run, (RegisterRun{0xC0, 0x00, 0x00, 0x02}));
            EXPECT_EQ(BoardGetId(port), "KV-M simulated board 1.0");
            bool timed_out = false;
            ReadByte(port, timed_out);
            EXPECT_TRUE(timed_out);  // nothing more than the two replies
        });
    }
}

TEST_F(SimulatedBoardTest, OutputRefreshTakesTheDacRightAfterTheLcdText) {
    // LEDs, LCD text and DAC, each in its own opening back to back, then the registers.
    Opening([](ComPort& port) {
        BoardSetLed1(port, true);
        BoardSetLed2(port, false);
    });
    Opening([](ComPort& port) { BoardWriteLcd(port, {"Kelvo board", "LCD example"}); });
    // The LCD text ended the opening before, so this command is the first thing the board meets
    // after it and must not be swallowed as a third line.
    Opening([](ComPort& port) { BoardSetDac(port, 3, 0x10, 0xF0); });
    EXPECT_EQ(ReadRegisters().port[0] & (kLed1 | kLed2), kLed1);
    EXPECT_TRUE(sim.WaitForOutput("D  LCD \"Kelvo board\" / \"LCD example\""));
    EXPECT_TRUE(sim.WaitForOutput("V 03  DAC triangle 16..240"));
}

TEST_F(SimulatedBoardTest, GarbageFromThePcIsForgottenAfterAPause) {
    Opening([](ComPort& port) {
        // The "D" opens an LCD text that never gets its line end, so the bytes after it, "PW"
        // included, are left hanging in an unfinished command. Without a limit in time the next
        // request would become part of that text.
        const std::uint8_t garbage[] = {0xFF, 'D', 'x', 0x00, 'P', 'W', 0x55, 'T', 0x01, 'Z'};
        WriteBlock(port, garbage, sizeof garbage);
    });
    std::this_thread::sleep_for(milliseconds(120));  // the PC pauses before its next action
    Opening([](ComPort& port) { EXPECT_TRUE(BoardIsPresent(port)); });
    // Still the power-on values: nothing in the garbage was taken as a register write.
    EXPECT_EQ(ReadRegisters().port, (RegisterRun{0x00, 0x0F, 0x00, 0x02}));
}

TEST_F(SimulatedBoardTest, QuitPutsTheLedsOutAndTheDacOff) {
    Opening([](ComPort& port) {
        BoardSetLed1(port, true);
        BoardSetDac(port, 1, 200, 0);
        BoardQuit(port);
    });
    EXPECT_TRUE(sim.WaitForOutput("Q  the PC said goodbye"));
    // The board goes on answering after "Q"; it puts its outputs to rest but does not end the
    // simulator.
    EXPECT_EQ(ReadRegisters().port[0] & kLed1, 0);
}

TEST_F(SimulatedBoardTest, AReplyLeftUnreadIsGoneAtTheNextOpening) {
    Opening([](ComPort& port) { WriteByte(port, '?'); });
    // Waits until the board has handled the request. Otherwise the next opening could time out
    // simply because the reply had not been made yet.
    ASSERT_TRUE(sim.WaitForOutput("?  identity"));
    Opening([](ComPort& port) {
        // Starts as false, so the check below passes only if ReadByte itself reports the timeout.
        bool timed_out = false;
        ReadByte(port, timed_out);
        EXPECT_TRUE(timed_out);
        // The new reply must begin with its own first byte, with no rest of the old one before it.
        EXPECT_TRUE(BoardIsPresent(port));
    });
}

TEST_F(SimulatedBoardTest, PortIsHeldExclusivelyWhileOpen) {
    Opening([](ComPort&) {
        // The second port is tried inside the action, while Opening still holds the first. It is
        // closed even though it did not open.
        ComPort second;
        EXPECT_FALSE(OpenComPort(second, "COM1"));
        CloseComPort(second);
    });
}

}  // namespace
}  // namespace kelvo
