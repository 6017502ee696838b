/*
 * Keeps recent ADC readings in a ring and turns them into chart points. A break or a note is held
 * until the next Add, which puts it on that reading. Readings are found by running number, so a
 * view can pass the last NextNumber() it saw to ChannelPoints and get just the newer ones.
 */
#include "adc_history.h"

#include <algorithm>
#include <limits>

namespace kelvo {

AdcHistory::AdcHistory(std::size_t capacity) : capacity_(capacity) {}

// The ring grows with the readings up to its capacity, so that a short session costs no more
// memory than it keeps; until then a reading's number is its place.
void AdcHistory::Add(AdcReading reading) {
    reading.starts_line = broken_;
    broken_ = false;
    if (ring_.size() < capacity_) {
        // Doubling, but never past the capacity.
        if (ring_.size() == ring_.capacity()) {
            ring_.reserve(std::min(capacity_, std::max<std::size_t>(64, 2 * ring_.capacity())));
        }
        ring_.push_back(reading);
    } else {
        // The slot of the oldest reading: with capacity 4 and next_ 6, slot 2 gives up number 2 to
        // number 6.
        ring_[next_ % capacity_] = reading;
    }
    ++next_;
    if (!pending_note_.empty()) markers_.push_back({next_ - 1, std::move(pending_note_)});
    // Needed even after the move, which leaves the string's content unspecified.
    pending_note_.clear();
    while (!markers_.empty() && markers_.front().number < FirstNumber()) markers_.pop_front();
}

void AdcHistory::Break() {
    broken_ = true;
}

void AdcHistory::Mark(const std::string& note) {
    ++markers_made_;
    // Named markers count too: "a", then an empty note, gives "a; #2".
    const std::string text = note.empty() ? "#" + std::to_string(markers_made_) : note;
    pending_note_ = pending_note_.empty() ? text : pending_note_ + "; " + text;
}

std::string_view AdcHistory::NewestNote() const {
    // Marker numbers only rise, so checking the last one is enough.
    if (markers_.empty() || next_ == 0 || markers_.back().number != next_ - 1) return {};
    return markers_.back().note;
}

const AdcReading& AdcHistory::At(std::uint64_t number) const {
    return ring_[number % capacity_];
}

bool StandsAlone(const AdcHistory& history, std::uint64_t number) {
    // The end check comes first, since At must not be asked for a reading yet to come. The answer
    // can change once that reading arrives.
    return history.At(number).starts_line &&
           (number + 1 == history.NextNumber() || history.At(number + 1).starts_line);
}

std::vector<ChartPoint> ChannelPoints(const AdcHistory& history, int channel, std::uint64_t from,
                                      std::chrono::steady_clock::time_point origin) {
    std::vector<ChartPoint> points;
    const std::uint64_t first = std::max(from, history.FirstNumber());
    const std::uint64_t end = history.NextNumber();
    // `from` must not exceed NextNumber(), or this unsigned difference wraps.
    points.reserve(end - first);
    for (std::uint64_t number = first; number < end; ++number) {
        const AdcReading& reading = history.At(number);
        const double seconds = SecondsSince(origin, reading.taken);
        if (reading.starts_line && number > history.FirstNumber()) {
            // Half-way between the readings, so that it sorts between them on the time axis.
            const double before = SecondsSince(origin, history.At(number - 1).taken);
            points.push_back({(before + seconds) / 2, std::numeric_limits<double>::quiet_NaN()});
        }
        points.push_back({seconds, reading.volts[channel], StandsAlone(history, number)});
    }
    return points;
}

double SecondsSince(std::chrono::steady_clock::time_point origin,
                    std::chrono::steady_clock::time_point moment) {
    return std::chrono::duration<double>(moment - origin).count();
}

TimeRange ShownTimeRange(std::chrono::steady_clock::time_point origin,
                         std::chrono::steady_clock::time_point now, std::chrono::seconds span) {
    const double to = SecondsSince(origin, now);
    // Negative early on: 30 s after the origin, a 60 s span gives [-30, 30].
    return {to - std::chrono::duration<double>(span).count(), to};
}

}  // namespace kelvo
