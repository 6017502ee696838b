#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "board_vocabulary.h"
#include "polling_limits.h"

namespace kelvo {

// One reading of the eight ADC inputs as the panel showed it.
struct AdcReading {
    std::chrono::steady_clock::time_point taken;  // the chart's time axis
    std::chrono::system_clock::time_point wall;   // the CSV's time column
    AdcValues codes{};
    std::array<float, 8> volts{};  // under the reference in force when it was read
    float reference = 0;
    // No reading joins this one to the one before: the board was gone, polling was off or a
    // waveform ran in between. Set by AdcHistory.
    bool starts_line = true;
};

// A marker the user set ("Метка"): a note on a reading, by its number.
struct HistoryMarker {
    std::uint64_t number = 0;
    std::string note;
};

// The readings of the window's poll ticks since start-up, one a tick at most, in a ring of
// bounded size: once it is full, each new reading pushes out the oldest. Readings are numbered from
// 0 in the order they came, so that a view can take only those it has not seen.
class AdcHistory {
  public:
    // An hour of ticks at the shortest polling period, with a tenth to spare for a timer that
    // fires a little early (Qt's coarse timers may, by up to 5 %).
    static constexpr std::size_t kCapacity = 3600 * 1000 / kShortestPollingMs * 11 / 10;

    explicit AdcHistory(std::size_t capacity = kCapacity);

    // Keeps the reading; it continues the line of the one before unless Break came between.
    void Add(AdcReading reading);
    // No reading was made where one was due: the next one starts a new line.
    void Break();
    // A marker on the next reading, with the note given, or "#1", "#2"… (the markers since
    // start-up) when it is empty; a second one before that reading joins the first.
    void Mark(const std::string& note);

    // The number of the oldest reading kept, and the number the next one will get.
    std::uint64_t FirstNumber() const { return next_ - ring_.size(); }
    std::uint64_t NextNumber() const { return next_; }
    bool Empty() const { return ring_.empty(); }
    // A kept reading by its number, FirstNumber() <= number < NextNumber().
    const AdcReading& At(std::uint64_t number) const;
    const AdcReading& Newest() const { return At(next_ - 1); }
    // The markers on the readings kept, oldest first.
    const std::deque<HistoryMarker>& Markers() const { return markers_; }
    // The note of the newest reading's marker; empty when it has none.
    std::string_view NewestNote() const;

  private:
    std::size_t capacity_;
    std::vector<AdcReading> ring_;
    std::uint64_t next_ = 0;
    bool broken_ = true;
    std::string pending_note_;
    std::uint64_t markers_made_ = 0;
    std::deque<HistoryMarker> markers_;
};

// Whether no line joins the reading to another: it starts a line, and the reading after it, if
// one came yet, starts another. A line of one point draws nothing, so the chart marks these.
bool StandsAlone(const AdcHistory& history, std::uint64_t number);

// A point of one channel's line: seconds since the chart's origin and volts. A point whose
// volts are NaN is a break: the line does not join the points on either side of it.
struct ChartPoint {
    double seconds = 0;
    double volts = 0;
    bool alone = false;  // StandsAlone, as far as the readings kept so far tell
};

// The points of one channel for the kept readings from number `from` on (numbers already
// pushed out are skipped), with a break before each reading that starts a line, unless it is
// the oldest kept, which has nothing before it to join.
std::vector<ChartPoint> ChannelPoints(const AdcHistory& history, int channel, std::uint64_t from,
                                      std::chrono::steady_clock::time_point origin);

// Seconds from the origin to a moment.
double SecondsSince(std::chrono::steady_clock::time_point origin,
                    std::chrono::steady_clock::time_point moment);

// The stretch of the time axis a span shows, in seconds since the origin: [now − span, now].
struct TimeRange {
    double from = 0;
    double to = 0;
};
TimeRange ShownTimeRange(std::chrono::steady_clock::time_point origin,
                         std::chrono::steady_clock::time_point now, std::chrono::seconds span);

}  // namespace kelvo
