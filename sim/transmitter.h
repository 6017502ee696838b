#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "board_state.h"

namespace kelvo::sim {

// At 19200 baud a byte of 8N1 is ten bits on the line.
inline constexpr std::chrono::nanoseconds kByteTime{10'000'000'000 / 19200};

// Faults the board can be told to show in its replies.
struct ReplyFaults {
    bool silent = false;                           // take commands, never answer
    std::chrono::milliseconds late_first_byte{0};  // each reply starts this much later
    int garbage_after = 0;                         // stray bytes sent after each reply
    std::optional<int> cut_reply;                  // only this many bytes of each reply go out
};

// The board's sending side: puts replies on the line, shaped by the faults and, when the
// line is modelled, spaced one byte time apart. Told the time on every call.
class Transmitter {
  public:
    Transmitter(bool line_speed, ReplyFaults faults) : line_speed_(line_speed), faults_(faults) {}

    void Send(const Bytes& reply, TimePoint now);

    // The bytes whose time has come, in order.
    Bytes TakeDue(TimePoint now);

    // When the next byte is due; nothing when all is sent.
    std::optional<TimePoint> NextDue() const;
    bool Idle() const { return queue_.empty(); }

    // The line broke: what was not sent yet is lost.
    void Drop() { queue_.clear(); }

    // The stray bytes sent after a reply: A5 5A A5 5A ...
    static Bytes Garbage(int count);

  private:
    struct Scheduled {
        TimePoint due;
        std::uint8_t byte;
    };

    bool line_speed_;
    ReplyFaults faults_;
    std::deque<Scheduled> queue_;
    TimePoint line_free_{};  // when the last byte queued has left the line
};

}  // namespace kelvo::sim
