/*
 * Queues reply bytes, each stamped with the time it is due. Send applies the faults and does the
 * stamping, NextDue tells when the front byte is due, and TakeDue removes what is due by then. No
 * clock is read here; the caller supplies the time.
 */
#include "transmitter.h"

#include <algorithm>

namespace kelvo::sim {

Bytes Transmitter::Garbage(int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(i % 2 == 0 ? 0xA5 : 0x5A);
    return bytes;
}

void Transmitter::Send(const Bytes& reply, TimePoint now) {
    if (faults_.silent) return;
    Bytes bytes = reply;
    // The cut comes before the stray bytes: 8 bytes cut to 3 with 2 stray ones send 5.
    if (faults_.cut_reply && static_cast<std::size_t>(*faults_.cut_reply) < bytes.size()) {
        bytes.resize(static_cast<std::size_t>(*faults_.cut_reply));
    }
    const Bytes garbage = Garbage(faults_.garbage_after);
    bytes.insert(bytes.end(), garbage.begin(), garbage.end());
    if (bytes.empty()) return;

    // A byte counts as sent once its last bit has left: with the line modelled the first one
    // arrives a byte time after sending began.
    const auto step = line_speed_ ? std::chrono::duration_cast<SimClock::duration>(kByteTime)
                                  : SimClock::duration::zero();
    TimePoint start = now + faults_.late_first_byte;
    // A reply waits until the previous one has left the line, so their bytes never overlap.
    if (line_speed_) start = std::max(start, line_free_);
    for (const std::uint8_t byte : bytes) {
        start += step;
        queue_.push_back({start, byte});
    }
    line_free_ = start;
}

Bytes Transmitter::TakeDue(TimePoint now) {
    Bytes due;
    while (!queue_.empty() && queue_.front().due <= now) {
        due.push_back(queue_.front().byte);
        queue_.pop_front();
    }
    return due;
}

std::optional<TimePoint> Transmitter::NextDue() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.front().due;
}

}  // namespace kelvo::sim
