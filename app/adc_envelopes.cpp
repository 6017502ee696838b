#include "adc_envelopes.h"

#include <algorithm>
#include <limits>

namespace kelvo {

void AdcEnvelopes::Add(double seconds, const std::array<float, 8>& volts, bool starts_line) {
    const std::size_t index = seconds_.size();
    seconds_.push_back(seconds);
    volts_.push_back(volts);
    starts_line_.push_back(starts_line);
    std::size_t block = index;
    for (std::size_t level = 0;; ++level) {
        block /= kFactor;  // the block of levels_[level] that takes the reading
        if (level == levels_.size()) {
            if (block == 0) break;  // the readings fit one block of it: no need of it yet
            // Its first block, whole by now, from the level below.
            const std::size_t readings = index;
            Block first;
            for (int channel = 0; channel < 8; ++channel) {
                const Extent extent = Range(channel, 0, readings);
                first[channel] = extent.low;
                first[channel + 8] = extent.high;
            }
            levels_.push_back({first});
        }
        std::vector<Block>& blocks = levels_[level];
        if (block == blocks.size()) {
            Block fresh;
            for (std::size_t channel = 0; channel < 8; ++channel) {
                fresh[channel] = fresh[channel + 8] = volts[channel];
            }
            blocks.push_back(fresh);
        } else {
            Block& extent = blocks[block];
            for (std::size_t channel = 0; channel < 8; ++channel) {
                extent[channel] = std::min(extent[channel], volts[channel]);
                extent[channel + 8] = std::max(extent[channel + 8], volts[channel]);
            }
        }
    }
}

void AdcEnvelopes::Clear() {
    seconds_.clear();
    volts_.clear();
    starts_line_.clear();
    levels_.clear();
}

std::size_t AdcEnvelopes::IndexAt(double seconds) const {
    return static_cast<std::size_t>(std::lower_bound(seconds_.begin(), seconds_.end(), seconds) -
                                    seconds_.begin());
}

std::size_t AdcEnvelopes::IndexAt(double seconds, std::size_t from) const {
    // Steps that double from the reading given, then a search between the last two.
    std::size_t low = from;
    std::size_t high = from;
    for (std::size_t step = 1; high < seconds_.size() && seconds_[high] < seconds; step *= 2) {
        low = high + 1;
        high = from + step;
    }
    high = std::min(high, seconds_.size());
    return static_cast<std::size_t>(
        std::lower_bound(seconds_.begin() + static_cast<std::ptrdiff_t>(low),
                         seconds_.begin() + static_cast<std::ptrdiff_t>(high), seconds) -
        seconds_.begin());
}

// Whole blocks of the coarsest level that fits, readings and finer blocks at the two ends.
AdcEnvelopes::Extent AdcEnvelopes::Range(int channel, std::size_t from, std::size_t to) const {
    Extent extent{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    const auto take = [&](std::size_t level, std::size_t unit) {
        float low = 0;
        float high = 0;
        if (level == 0) {
            low = high = volts_[unit][channel];
        } else {
            low = levels_[level - 1][unit][channel];
            high = levels_[level - 1][unit][channel + 8];
        }
        extent.low = std::min(extent.low, low);
        extent.high = std::max(extent.high, high);
    };
    for (std::size_t level = 0; from < to; ++level) {
        if (level == levels_.size()) {
            for (; from < to; ++from) take(level, from);
            break;
        }
        for (; from < to && from % kFactor != 0; ++from) take(level, from);
        for (; to > from && to % kFactor != 0; --to) take(level, to - 1);
        from /= kFactor;
        to /= kFactor;
    }
    return extent;
}

std::size_t AdcEnvelopes::Bytes() const {
    std::size_t bytes = seconds_.size() * sizeof(double) + volts_.size() * sizeof(volts_[0]) +
                        starts_line_.capacity() / 8;
    for (const auto& level : levels_) bytes += level.capacity() * sizeof(Block);
    return bytes;
}

std::vector<ChartPoint> EnvelopePoints(const AdcEnvelopes& envelopes, int channel, double from,
                                       double to, int columns) {
    constexpr double kBreak = std::numeric_limits<double>::quiet_NaN();
    std::vector<ChartPoint> points;
    if (envelopes.Empty() || columns < 1 || !(to > from)) return points;
    // One reading either side of the span too, so that the lines run to its edges.
    const std::size_t first = envelopes.IndexAt(from) > 0 ? envelopes.IndexAt(from) - 1 : 0;
    const std::size_t end = std::min(envelopes.Size(), envelopes.IndexAt(to) + 1);
    if (end - first <= 2 * static_cast<std::size_t>(columns)) {
        points.reserve(2 * (end - first));
        for (std::size_t index = first; index < end; ++index) {
            const double seconds = envelopes.SecondsAt(index);
            if (envelopes.StartsLine(index) && index > first) {
                points.push_back({(envelopes.SecondsAt(index - 1) + seconds) / 2, kBreak});
            }
            const bool alone = envelopes.StartsLine(index) &&
                               (index + 1 == envelopes.Size() || envelopes.StartsLine(index + 1));
            points.push_back({seconds, envelopes.VoltsAt(index, channel), alone});
        }
        return points;
    }
    points.reserve(2 * static_cast<std::size_t>(columns) + 2);
    const double width = (to - from) / columns;
    std::size_t start = envelopes.IndexAt(from);
    bool broken = false;
    for (int column = 0; column < columns; ++column) {
        const double column_end = column + 1 == columns ? to : from + width * (column + 1);
        const std::size_t stop = envelopes.IndexAt(column_end, start);
        // At the column's left edge: with a column a pixel, on a whole pixel, so that the
        // one-pixel lines of neighbouring columns never round onto one pixel and leave the next
        // blank.
        const double middle = from + width * column;
        if (stop == start) {
            if (!broken && !points.empty()) points.push_back({middle, kBreak});
            broken = true;
            continue;
        }
        const AdcEnvelopes::Extent extent = envelopes.Range(channel, start, stop);
        // Up one column and down the next, so that the line from a column to the next joins
        // near ends rather than crossing the whole height again: half the pixels to draw.
        const bool up = column % 2 == 0;
        points.push_back({middle, up ? extent.low : extent.high});
        if (extent.high != extent.low) points.push_back({middle, up ? extent.high : extent.low});
        broken = false;
        start = stop;
    }
    return points;
}

}  // namespace kelvo
