#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <vector>

#include "adc_history.h"

namespace kelvo {

// Every reading of a long run (a recording, an opened log) for the chart of its whole length:
// the readings themselves, and for each channel the lowest and highest volts over blocks of
// them, each level of blocks kFactor times coarser than the one below, as logic-analyser views
// keep envelopes of their samples. What a pixel column holds then comes from a few blocks of
// each level, so a redraw costs the columns, not the readings. Times are seconds since the
// epoch, which every kind of log has.
class AdcEnvelopes {
  public:
    static constexpr std::size_t kFactor = 16;

    // The readings come in time order; a reading that starts_line has no line to the one before.
    void Add(double seconds, const std::array<float, 8>& volts, bool starts_line);
    void Clear();

    std::size_t Size() const { return seconds_.size(); }
    bool Empty() const { return seconds_.empty(); }
    double SecondsAt(std::size_t index) const { return seconds_[index]; }
    float VoltsAt(std::size_t index, int channel) const { return volts_[index][channel]; }
    bool StartsLine(std::size_t index) const { return starts_line_[index]; }
    // The first reading at or after the time; Size() when none is.
    std::size_t IndexAt(double seconds) const;
    // The same, known to be at or after the reading given and usually near it.
    std::size_t IndexAt(double seconds, std::size_t from) const;

    struct Extent {
        float low = 0;
        float high = 0;
    };
    // The lowest and highest volts of a channel over the readings [from, to), from < to.
    Extent Range(int channel, std::size_t from, std::size_t to) const;

    // The memory it holds, in bytes.
    std::size_t Bytes() const;

  private:
    // A block's lowest volts of each channel, then its highest.
    using Block = std::array<float, 16>;

    // In blocks of fixed size rather than one array: a long run grows without the copies and
    // the spare room of an array that doubles.
    std::deque<double> seconds_;
    std::deque<std::array<float, 8>> volts_;
    std::vector<bool> starts_line_;
    std::vector<std::vector<Block>> levels_;  // levels_[k]: blocks of kFactor^(k+1) readings
};

// What the chart draws of one channel over the times [from, to] in so many pixel columns: the
// readings themselves, with a break before each that starts a line, while there are at most
// two a column; else each column's lowest and highest at its left edge, and a break where a
// column holds none. Seconds as AdcEnvelopes keeps them.
std::vector<ChartPoint> EnvelopePoints(const AdcEnvelopes& envelopes, int channel, double from,
                                       double to, int columns);

}  // namespace kelvo
