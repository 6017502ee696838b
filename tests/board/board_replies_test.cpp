// How the commands with a reply read what the board sends, including boards that answer
// wrongly, late or not at all.

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <string>

#include "board.h"
#include "scripted_peer.h"
#include "serial_journal.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;
using testing::Bytes;
using testing::ScriptedPeer;
using testing::SerialJournal;
using testing::TerminatedText;
using testing::ToBytes;

class BoardReplyTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(OpenComPort(port, peer.DevicePath())); }
    // If the ASSERT in SetUp fails, GoogleTest skips the test body but still runs this, so
    // CloseComPort can be given a port that did not open.
    void TearDown() override { CloseComPort(port); }
    // Returns the latest opening in the journal, so it is valid only once SetUp has opened the
    // port: back() on an empty list is undefined.
    const SerialJournal::Opening Opening() const { return journal.Openings().back(); }

    SerialJournal journal;
    ScriptedPeer peer;
    ComPort port;
};

struct PresenceCase {
    const char* name;
    Bytes reply;
    bool present;
};

void PrintTo(const PresenceCase& c, std::ostream* out) {
    *out << c.name;
}

class PresenceTest : public BoardReplyTest, public ::testing::WithParamInterface<PresenceCase> {};

// The check on ExpectationsLeft shows that the question went out even when the answer is false, as
// in the silent case, whose reply is empty.
TEST_P(PresenceTest, WantsTheCapitalsKV) {
    peer.Expect(ToBytes("?"), GetParam().reply);
    EXPECT_EQ(BoardIsPresent(port), GetParam().present);
    EXPECT_EQ(peer.ExpectationsLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PresenceTest,
    ::testing::Values(PresenceCase{"kelvo_board", TerminatedText("KV-M v2.1"), true},
                      PresenceCase{"just_kv", TerminatedText("KV"), true},
                      PresenceCase{"lower_case", TerminatedText("kv-m"), false},
                      PresenceCase{"mixed_case", TerminatedText("Kv-m"), false},
                      PresenceCase{"first_letter_only", TerminatedText("K"), false},
                      PresenceCase{"empty_text", TerminatedText(""), false},
                      PresenceCase{"silent", {}, false},
                      PresenceCase{"other_board", TerminatedText("ARDUINO"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The 45 characters and their terminator make 46 bytes, each taken by a read of its own. What goes
// beyond the 39 kept is still read, or it would be waiting as the start of the next reply.
TEST_F(BoardReplyTest, IdentityOf45CharactersKeeps39AndTakesAll46Bytes) {
    const std::string identity = "KV" + std::string(43, 'i');
    peer.Expect(ToBytes("?"), TerminatedText(identity));
    EXPECT_EQ(BoardGetId(port), identity.substr(0, 39));
    EXPECT_EQ(Opening().reads, 46);
}

TEST_F(BoardReplyTest, CrystalTextOf20CharactersKeeps15) {
    peer.Expect(ToBytes("X"), TerminatedText("14.7456 MHz quartz!!"));
    EXPECT_EQ(BoardGetXtal(port), "14.7456 MHz qua");
}

TEST_F(BoardReplyTest, TextsAreWindows1251) {
    peer.Expect(ToBytes("?"), TerminatedText("KV \xCF\xEB\xE0\xF2\xE0"));
    peer.Expect(ToBytes("X"), TerminatedText("16 \xCC\xC3\xF6"));
    EXPECT_EQ(BoardGetId(port), "KV Плата");
    EXPECT_EQ(BoardGetXtal(port), "16 МГц");
}

TEST_F(BoardReplyTest, SilentBoardGivesEmptyTextsAfterOneTimeOutEach) {
    EXPECT_EQ(BoardGetId(port), "");
    EXPECT_EQ(BoardGetXtal(port), "");
    EXPECT_EQ(Opening().reads, 2);
    EXPECT_EQ(Opening().timeouts, 2);
}

Bytes Registers() {
    return {0xB0, 0xB1, 0xB2, 0xB3, 0xD0, 0xD1, 0xD2, 0xD3, 0xE0, 0xE1, 0xE2, 0xE3};
}

// The 0xAA fill tells a byte that was never written from one whose read timed out, which is stored
// as 0x00.
struct RegisterRuns {
    RegisterRun port_run{0xAA, 0xAA, 0xAA, 0xAA};
    RegisterRun ddr_run{0xAA, 0xAA, 0xAA, 0xAA};
    RegisterRun pin_run{0xAA, 0xAA, 0xAA, 0xAA};
};

TEST_F(BoardReplyTest, RegistersInTheirThreeRuns) {
    peer.Expect(ToBytes("PR"), Registers());
    RegisterRuns r;
    EXPECT_TRUE(BoardReadPorts(port, r.port_run, r.ddr_run, r.pin_run));
    EXPECT_EQ(r.port_run, (RegisterRun{0xB0, 0xB1, 0xB2, 0xB3}));
    EXPECT_EQ(r.ddr_run, (RegisterRun{0xD0, 0xD1, 0xD2, 0xD3}));
    EXPECT_EQ(r.pin_run, (RegisterRun{0xE0, 0xE1, 0xE2, 0xE3}));
}

// Only the port run decides the result. The DDR and PIN runs each get two empty reads, stored as
// 0x00, and are then given up, which leaves their last two bytes at 0xAA.
TEST_F(BoardReplyTest, RegistersSucceedOnThePortRunAlone) {
    peer.Expect(ToBytes("PR"), {0xB0, 0xB1, 0xB2, 0xB3});
    RegisterRuns r;
    EXPECT_TRUE(BoardReadPorts(port, r.port_run, r.ddr_run, r.pin_run));
    EXPECT_EQ(r.port_run, (RegisterRun{0xB0, 0xB1, 0xB2, 0xB3}));
    EXPECT_EQ(r.ddr_run, (RegisterRun{0x00, 0x00, 0xAA, 0xAA}));
    EXPECT_EQ(r.pin_run, (RegisterRun{0x00, 0x00, 0xAA, 0xAA}));
}

TEST_F(BoardReplyTest, RegistersOfASilentBoardFailAndLeaveDdrAndPinUnread) {
    RegisterRuns r;
    EXPECT_FALSE(BoardReadPorts(port, r.port_run, r.ddr_run, r.pin_run));
    EXPECT_EQ(r.port_run, (RegisterRun{0x00, 0x00, 0xAA, 0xAA}));
    EXPECT_EQ(r.ddr_run, (RegisterRun{0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(Opening().reads, 2);
}

// The first read times out before the 150 ms are over, and its 0x00 takes the first place; the
// second read gets 0xB0. One time-out does not end the run, so the call still succeeds.
TEST_F(BoardReplyTest, LateFirstRegisterByteShiftsEveryRegisterByOne) {
    peer.Expect(ToBytes("PR"), Registers(), milliseconds(150));
    RegisterRuns r;
    EXPECT_TRUE(BoardReadPorts(port, r.port_run, r.ddr_run, r.pin_run));
    EXPECT_EQ(r.port_run, (RegisterRun{0x00, 0xB0, 0xB1, 0xB2}));
    EXPECT_EQ(r.ddr_run, (RegisterRun{0xB3, 0xD0, 0xD1, 0xD2}));
    EXPECT_EQ(r.pin_run, (RegisterRun{0xD3, 0xE0, 0xE1, 0xE2}));
    bool timed_out = false;
    // The time-out used up one of the twelve reads, so only eleven bytes were taken and 0xE3 is
    // left for whoever reads next.
    EXPECT_EQ(ReadByte(port, timed_out), 0xE3) << "the twelfth byte stays unread";
}

TEST_F(BoardReplyTest, AdcWordsHighByteFirst) {
    Bytes reply = {0x00, 0x00, 0x03, 0xFF};
    // The bytes 0 to 11 make the last six words, from 0x0001 to 0x0A0B. The first two words come
    // from the four bytes above: 0x03FF is 3 * 256 + 255 = 1023.
    for (std::uint8_t i = 0; i < 12; ++i) reply.push_back(i);
    peer.Expect(ToBytes("AR"), reply);
    AdcValues values{};
    EXPECT_TRUE(BoardReadAdc(port, values));
    EXPECT_EQ(values, (AdcValues{0, 1023, 0x0001, 0x0203, 0x0405, 0x0607, 0x0809, 0x0A0B}));
}

// Each word takes two reads, and the second word without an answer ends the command: four reads in
// all, with values[2] still holding its fill.
TEST_F(BoardReplyTest, AdcOfASilentBoardFailsAfterFourReads) {
    AdcValues values{};
    values.fill(0xEEEE);
    EXPECT_FALSE(BoardReadAdc(port, values));
    EXPECT_EQ(Opening().reads, 4);
    EXPECT_EQ(values[2], 0xEEEE);
}

}  // namespace
}  // namespace kelvo
