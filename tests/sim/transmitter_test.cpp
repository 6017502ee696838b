// How the simulated board puts its replies on the line: at line speed when asked, and with
// the faults it was told to show.

#include <gtest/gtest.h>

#include "transmitter.h"

namespace kelvo::sim {
namespace {

using std::chrono::milliseconds;

// The transmitter is told the time in every call that depends on it, so these tests never wait:
// they send at this moment and ask what is due at chosen later ones.
const TimePoint kStart{};

// Like the two helpers after it, sets a single fault and leaves the others at their defaults.
ReplyFaults Late(milliseconds delay) {
    ReplyFaults faults;
    faults.late_first_byte = delay;
    return faults;
}

ReplyFaults Garbage(int count) {
    ReplyFaults faults;
    faults.garbage_after = count;
    return faults;
}

ReplyFaults Cut(int count) {
    ReplyFaults faults;
    faults.cut_reply = count;
    return faults;
}
const Bytes kReply = {'K', 'V', 0};

// Every byte with the moment it is due, taken one by one at their due times.
std::vector<std::pair<SimClock::duration, std::uint8_t>> Drain(Transmitter& transmitter) {
    std::vector<std::pair<SimClock::duration, std::uint8_t>> sent;
    // Steps from one due time to the next until none is left; it ends only because TakeDue removes
    // what it returns.
    while (const auto due = transmitter.NextDue()) {
        for (const std::uint8_t byte : transmitter.TakeDue(*due)) {
            sent.emplace_back(*due - kStart, byte);
        }
    }
    return sent;
}

TEST(Transmitter, WithoutLineModelEverythingIsDueAtOnce) {
    Transmitter transmitter(false, {});
    transmitter.Send(kReply, kStart);
    // Asked at the very moment of sending: all bytes come together.
    EXPECT_EQ(transmitter.TakeDue(kStart), kReply);
    EXPECT_TRUE(transmitter.Idle());
}

TEST(Transmitter, LineSpeedSpacesBytesOneByteTimeApart) {
    Transmitter transmitter(true, {});
    transmitter.Send(Bytes(16, 0x11), kStart);
    transmitter.Send(kReply, kStart);  // waits for the line
    const auto sent = Drain(transmitter);
    ASSERT_EQ(sent.size(), 19u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // The first byte is due after one byte time, not at once. The second reply follows without
        // a gap: its "K" is byte 17, due at 17 byte times.
        EXPECT_EQ(sent[i].first, static_cast<long>(i + 1) *
                                     std::chrono::duration_cast<SimClock::duration>(kByteTime));
    }
    EXPECT_GT(sent.back().first, milliseconds(9));  // 19 bytes at 0.52 ms
}

TEST(Transmitter, LateFirstByteDelaysTheWholeReply) {
    Transmitter transmitter(false, Late(milliseconds(150)));
    transmitter.Send(kReply, kStart);
    // One millisecond early there is nothing, and then the whole reply comes at once: the delay
    // moves all bytes, not only the first.
    EXPECT_TRUE(transmitter.TakeDue(kStart + milliseconds(149)).empty());
    EXPECT_EQ(transmitter.TakeDue(kStart + milliseconds(150)), kReply);
}

TEST(Transmitter, GarbageFollowsEachReply) {
    Transmitter transmitter(false, Garbage(3));
    transmitter.Send(kReply, kStart);
    // The garbage alternates between two values and starts after the reply's own NUL.
    EXPECT_EQ(transmitter.TakeDue(kStart), (Bytes{'K', 'V', 0, 0xA5, 0x5A, 0xA5}));
}

TEST(Transmitter, CutReplyKeepsItsFirstBytes) {
    Transmitter transmitter(false, Cut(1));
    transmitter.Send(kReply, kStart);
    // The final NUL is lost too, so a reader cannot tell the end of the text by it.
    EXPECT_EQ(transmitter.TakeDue(kStart), (Bytes{'K'}));
}

TEST(Transmitter, SilentBoardSendsNothingAtAll) {
    // Garbage is asked for as well, to show that silence wins and no reply means no garbage
    // either.
    ReplyFaults faults = Garbage(2);
    faults.silent = true;
    Transmitter transmitter(false, faults);
    transmitter.Send(kReply, kStart);
    EXPECT_TRUE(transmitter.Idle());
}

TEST(Transmitter, DropForgetsWhatWasNotSent) {
    // At line speed nothing is due at the moment of sending, so the whole reply is still queued
    // when it is dropped.
    Transmitter transmitter(true, {});
    transmitter.Send(kReply, kStart);
    transmitter.Drop();
    EXPECT_FALSE(transmitter.NextDue());
}

}  // namespace
}  // namespace kelvo::sim
