// ComPort's transfer rules over a real pty, with a scripted board at the far end.

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <chrono>
#include <string>

#include "com_port.h"
#include "scripted_peer.h"
#include "serial_journal.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;
using testing::Bytes;
using testing::ScriptedPeer;
using testing::SerialJournal;
using testing::ToBytes;
using Clock = std::chrono::steady_clock;

// Drives the serial port's reads and writes over a pty and checks both the data stored and the
// number of reads it took. The fixture opens the port before each test and closes it after; a
// typical test scripts the peer's reply, sends the trigger byte, then reads. The stopping rules
// for bytes, words and text are tables of cases, each table run by one parameterised test. The
// journal supplies read and timeout counts for the latest opening, which shows a transfer that
// stopped too late even when its data is right.
constexpr std::uint8_t kTrigger = 'R';

class ComPortTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so
    // CloseComPort also meets ports that never opened.
    void SetUp() override { ASSERT_TRUE(OpenComPort(port, peer.DevicePath())); }
    void TearDown() override { CloseComPort(port); }

    // Sends the trigger byte to which the peer's scripted reply answers.
    void Trigger() { ASSERT_TRUE(WriteByte(port, kTrigger)); }
    // Needs at least one opening in the journal, which SetUp guarantees. The count belongs to the
    // latest opening and covers every read since, so take it before any further reading.
    int Reads() const { return journal.Openings().back().reads; }

    // Declared first, so it is constructed before the peer and the port and destroyed after them.
    SerialJournal journal;
    ScriptedPeer peer;
    ComPort port;
};

struct ByteRunCase {
    const char* name;
    // Empty means that the peer stays silent after the trigger.
    std::vector<ScriptedPeer::Chunk> reply;
    int count;
    std::array<std::uint8_t, 4> expected;  // 0xEE marks elements left as they were
    bool result;
    // Reads that time out count too: three bytes followed by silence make 4 reads for a count of
    // 4.
    int reads;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type; without it a failure would show the parameter as raw bytes.
void PrintTo(const ByteRunCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadBytesTest : public ComPortTest, public ::testing::WithParamInterface<ByteRunCase> {};

// A read that times out stores 0. On the first element the run still goes on, on a later one it
// ends with false. With a count of 1 the first element is also the last, and its timeout fails the
// run.
TEST_P(ReadBytesTest, StoresAndStopsByTheElementRule) {
    const ByteRunCase& c = GetParam();
    // The reply has to be scripted before the trigger goes out, or the peer would have nothing to
    // answer with.
    peer.ExpectChunks({kTrigger}, c.reply);
    Trigger();
    // The filler differs from the 0 that a timed-out read stores, so an untouched element can be
    // told from a timed-out one.
    std::array<std::uint8_t, 4> destination{0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(ReadBytes(port, destination.data(), c.count), c.result);
    EXPECT_EQ(destination, c.expected);
    EXPECT_EQ(Reads(), c.reads);
}

// Longer than one read timeout of 101 ms and shorter than two: the first read expires at about 101
// ms, and the byte arriving at 150 ms falls to the second, which waits until about 202 ms.
const milliseconds kLate(150);

// In the late row the first read stores 0x00 and the three bytes fill elements 1 to 3, so the run
// succeeds although its data sits one place too far on. In the silent row reads 1 and 2 both store
// 0, the second stops the run, and the last two elements keep 0xEE.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBytesTest,
    ::testing::Values(
        ByteRunCase{"count_0_reads_nothing", {}, 0, {0xEE, 0xEE, 0xEE, 0xEE}, true, 0},
        ByteRunCase{"silent_line_two_reads", {}, 4, {0, 0, 0xEE, 0xEE}, false, 2},
        ByteRunCase{"late_first_byte_shifts_the_run",
                    {{kLate, {0x11, 0x22, 0x33}}},
                    4,
                    {0x00, 0x11, 0x22, 0x33},
                    true,
                    4},
        ByteRunCase{"fourth_read_times_out",
                    {{milliseconds(0), {0x11, 0x22, 0x33}}},
                    4,
                    {0x11, 0x22, 0x33, 0x00},
                    false,
                    4},
        ByteRunCase{"count_1_timing_out_fails", {}, 1, {0x00, 0xEE, 0xEE, 0xEE}, false, 1},
        ByteRunCase{"whole_run", {{milliseconds(0), {1, 2, 3, 4}}}, 4, {1, 2, 3, 4}, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct WordRunCase {
    const char* name;
    std::vector<ScriptedPeer::Chunk> reply;
    std::array<std::uint16_t, 4> expected;  // 0xEEEE: left as it was
    bool result;
};

void PrintTo(const WordRunCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadWordsTest : public ComPortTest, public ::testing::WithParamInterface<WordRunCase> {};

// Each word takes two reads, high byte first. A high byte that times out counts as 0 and the run
// goes on; a missing low byte after the first word ends it.
TEST_P(ReadWordsTest, TestsOnlyTheLowByteOfEachWord) {
    const WordRunCase& c = GetParam();
    peer.ExpectChunks({kTrigger}, c.reply);
    Trigger();
    std::array<std::uint16_t, 4> destination{0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    EXPECT_EQ(ReadWords(port, destination.data(), 4), c.result);
    EXPECT_EQ(destination, c.expected);
}

// Words are counted from 0 in the row names. In the late row the high read of word 2 expires as 0
// and 0x10 lands in the low half, giving 0x0010, after which 0x05 and 0x06 pair up as usual. In
// the last row 0x7F is still stored, as 0x7F00, although the run fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWordsTest,
    ::testing::Values(
        WordRunCase{"high_byte_first",
                    {{milliseconds(0), {0x03, 0xFF, 0x00, 0x01, 0x12, 0x34, 0xAB, 0xCD}}},
                    {0x03FF, 0x0001, 0x1234, 0xABCD},
                    true},
        WordRunCase{"late_high_byte_of_word_2_goes_on",
                    {{milliseconds(0), {0x01, 0x02, 0x03, 0x04}}, {kLate, {0x10, 0x05, 0x06}}},
                    {0x0102, 0x0304, 0x0010, 0x0506},
                    true},
        WordRunCase{"missing_low_byte_of_word_2_stops",
                    {{milliseconds(0), {0x01, 0x02, 0x03, 0x04, 0x7F}}},
                    {0x0102, 0x0304, 0x7F00, 0xEEEE},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
    const char* name;
    std::vector<ScriptedPeer::Chunk> reply;
    // Includes the terminator, so at most capacity - 1 characters are kept.
    int capacity;
    std::string expected;
    // The terminator costs a read, as does each character that no longer fits and a final read
    // that times out.
    int reads;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadStringTest : public ComPortTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReadStringTest, KeepsCapacityLessOneAndTakesTheWholeText) {
    const TextCase& c = GetParam();
    peer.ExpectChunks({kTrigger}, c.reply);
    Trigger();
    // Eight guard characters follow the capacity; the one at index capacity must still be '#'
    // after the read.
    std::string destination(static_cast<std::size_t>(c.capacity) + 8, '#');
    const int length = ReadString(port, destination.data(), c.capacity);
    EXPECT_EQ(length, static_cast<int>(c.expected.size()));
    EXPECT_EQ(destination.substr(0, static_cast<std::size_t>(length)), c.expected);
    EXPECT_EQ(destination[static_cast<std::size_t>(length)], '\0');
    EXPECT_EQ(destination[static_cast<std::size_t>(c.capacity)], '#') << "wrote past capacity";
    EXPECT_EQ(Reads(), c.reads);
}

const std::string kTwenty = "ABCDEFGHIJKLMNOPQRST";

// The NUL is added by hand: "KV-M 1.0" has 8 characters and becomes 9 bytes, hence the 9 reads of
// its row. Rows using ToBytes alone end by silence instead.
Bytes WithNul(const std::string& text) {
    Bytes bytes = ToBytes(text);
    bytes.push_back(0);
    return bytes;
}

// With a capacity of 16, twenty letters leave 15 in the buffer, yet 20 + 1 = 21 reads empty the
// line, so the surplus cannot be taken for the next reply. A capacity of 1 stores only the
// terminator and still takes all 3 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStringTest,
    ::testing::Values(
        TextCase{
            "identity_ends_at_nul", {{milliseconds(0), WithNul("KV-M 1.0")}}, 40, "KV-M 1.0", 9},
        TextCase{"nul_first_is_empty", {{milliseconds(0), {0}}}, 40, "", 1},
        TextCase{"silence_is_empty_after_one_read", {}, 40, "", 1},
        TextCase{"twenty_characters_into_sixteen_bytes",
                 {{milliseconds(0), WithNul(kTwenty)}},
                 16,
                 kTwenty.substr(0, 15),
                 21},
        TextCase{
            "three_characters_then_silence", {{milliseconds(0), ToBytes("abc")}}, 40, "abc", 4},
        TextCase{
            "capacity_1_keeps_only_the_terminator", {{milliseconds(0), WithNul("KV")}}, 1, "", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComPortTest, TextOf300BytesTakes255AndLeavesTheRestUnread) {
    peer.Expect({kTrigger}, Bytes(300, 'x'));
    Trigger();
    // All 300 bytes must be on their way first, or a pause in the sending could end the text or
    // the counting loop early.
    ASSERT_TRUE(peer.WaitUntilSent());
    char destination[40];
    EXPECT_EQ(ReadString(port, destination, 40), 39);
    EXPECT_EQ(std::string(destination), std::string(39, 'x'));
    // Checked before the loop below, whose own reads would add to the count.
    EXPECT_EQ(Reads(), 255);
    int left = 0;
    bool timed_out = false;
    while (ReadByte(port, timed_out) == 'x' && !timed_out) ++left;
    // 300 sent less 255 taken. The loop ends at the first read that times out.
    EXPECT_EQ(left, 45);
}

TEST_F(ComPortTest, OnlyTheLowEightBitsAreSent) {
    WriteByte(port, 0x1C3);
    const std::uint8_t block[] = {0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF};
    EXPECT_TRUE(WriteBlock(port, block, 6));
    // One byte from WriteByte, which cuts 0x1C3 down to 0xC3, plus six from the block.
    ASSERT_TRUE(peer.WaitForBytes(7));
    // Line feeds, carriage returns and XON/XOFF go through untranslated.
    EXPECT_EQ(peer.Received(), (Bytes{0xC3, 0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF}));
}

TEST_F(ComPortTest, StaleInputIsDiscardedWhenThePortOpens) {
    peer.Send({'o', 'l', 'd'});
    // Without this wait the old bytes could arrive after the reopening and be read as fresh input.
    ASSERT_TRUE(peer.WaitUntilSent());
    CloseComPort(port);
    ASSERT_TRUE(OpenComPort(port, peer.DevicePath()));
    bool timed_out = false;
    EXPECT_EQ(ReadByte(port, timed_out), 0);
    // The flag is what separates this 0 from a zero byte that really arrived.
    EXPECT_TRUE(timed_out);
}

// What a silent board costs: exactly the reads the element rules make, each waiting its 101 ms.
struct SilenceCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing. The test ignores
    // the result.
    int (*read)(ComPort&);
    int reads;
};

void PrintTo(const SilenceCase& c, std::ostream* out) {
    *out << c.name;
}

class SilentLineTest : public ComPortTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilentLineTest, CostsExactlyItsReadTimeOuts) {
    const SilenceCase& c = GetParam();
    const auto start = Clock::now();
    c.read(port);
    const auto elapsed = Clock::now() - start;
    const auto opening = journal.Openings().back();
    EXPECT_EQ(opening.reads, c.reads);
    EXPECT_EQ(opening.timeouts, c.reads);
    // One millisecond per read is allowed for rounding, and 1500 ms in total for a busy machine:
    // two reads must take at least 200 ms and less than 1702 ms.
    EXPECT_GE(elapsed, c.reads * milliseconds(kReadTimeoutMs - 1));
    EXPECT_LT(elapsed, c.reads * milliseconds(kReadTimeoutMs) + milliseconds(1500));
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentLineTest,
                         ::testing::Values(SilenceCase{"text",
                                                       [](ComPort& p) {
                                                           char text[40];
                                                           return ReadString(p, text, 40);
                                                       },
                                                       1},
                                           SilenceCase{"registers",
                                                       [](ComPort& p) {
                                                           std::uint8_t run[4];
                                                           return static_cast<int>(
                                                               ReadBytes(p, run, 4));
                                                       },
                                                       2},
                                           SilenceCase{"adc_words",
                                                       [](ComPort& p) {
                                                           // Word 0 times out on both bytes and, as the first
                                                           // element, does not stop the run; word 1 does the
                                                           // same and stops it, which makes 4 reads.
                                                           std::uint16_t words[8];
                                                           return static_cast<int>(
                                                               ReadWords(p, words, 8));
                                                       },
                                                       4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo
