// The readings kept for the ADC chart and the lines drawn from them, without a window.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "adc_history.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

const Clock::time_point kOrigin{seconds(1000)};

// A reading at so many milliseconds after the origin, ADC0 at the given volts under the given
// reference.
AdcReading ReadingAt(int ms, float volts, float reference = 5.0F) {
    AdcReading reading;
    reading.taken = kOrigin + milliseconds(ms);
    reading.volts[0] = volts;
    reading.reference = reference;
    return reading;
}

// A point or a break, written so that a failed comparison reads well.
struct Step {
    double seconds;
    std::optional<double> volts;  // none: a break
    bool operator==(const Step&) const = default;
};

void PrintTo(const Step& step, std::ostream* out) {
    *out << step.seconds << ':' << (step.volts ? std::to_string(*step.volts) : "break");
}

std::vector<Step> Steps(const AdcHistory& history, std::uint64_t from = 0) {
    std::vector<Step> steps;
    for (const ChartPoint& point : ChannelPoints(history, 0, from, kOrigin)) {
        steps.push_back({point.seconds, std::isnan(point.volts)
                                            ? std::nullopt
                                            : std::optional<double>(point.volts)});
    }
    return steps;
}

TEST(AdcHistoryTest, ReadingsInARowMakeOneLine) {
    AdcHistory history(10);
    history.Add(ReadingAt(0, 1.0F));
    history.Add(ReadingAt(100, 1.5F));
    history.Add(ReadingAt(200, 2.0F));
    EXPECT_EQ(Steps(history), (std::vector<Step>{{0.0, 1.0}, {0.1, 1.5}, {0.2, 2.0}}));
}

// The window breaks the line where no reading was made: a tick without the board, polling
// turned off, a waveform running.
TEST(AdcHistoryTest, ABreakSplitsTheLineHalfWayBetweenTheReadings) {
    AdcHistory history(10);
    history.Add(ReadingAt(0, 1.0F));
    history.Add(ReadingAt(100, 1.0F));
    history.Break();
    history.Break();
    history.Add(ReadingAt(900, 3.0F));
    history.Add(ReadingAt(1000, 3.0F));
    EXPECT_EQ(
        Steps(history),
        (std::vector<Step>{{0.0, 1.0}, {0.1, 1.0}, {0.5, std::nullopt}, {0.9, 3.0}, {1.0, 3.0}}));
    EXPECT_FALSE(history.At(1).starts_line);
    EXPECT_TRUE(history.At(2).starts_line);
}

TEST(AdcHistoryTest, AFullRingDropsTheOldest) {
    AdcHistory history(3);
    for (int i = 0; i < 5; ++i) history.Add(ReadingAt(i * 100, static_cast<float>(i)));
    EXPECT_EQ(history.FirstNumber(), 2U);
    EXPECT_EQ(history.NextNumber(), 5U);
    EXPECT_EQ(Steps(history), (std::vector<Step>{{0.2, 2.0}, {0.3, 3.0}, {0.4, 4.0}}));
}

// A marker waits for the next reading, through a break; two before it join; an empty note is
// numbered among all markers made; markers leave the ring with their readings.
TEST(AdcHistoryTest, MarkersGoOnTheNextReadingAndLeaveWithIt) {
    AdcHistory history(3);
    history.Add(ReadingAt(0, 1.0F));
    history.Mark("heater on");
    EXPECT_EQ(history.NewestNote(), "");
    history.Break();
    history.Add(ReadingAt(100, 1.0F));
    EXPECT_EQ(history.NewestNote(), "heater on");
    history.Mark("");
    history.Mark("door open");
    history.Add(ReadingAt(200, 1.0F));
    EXPECT_EQ(history.NewestNote(), "#2; door open");
    history.Add(ReadingAt(300, 1.0F));
    EXPECT_EQ(history.NewestNote(), "");
    const auto numbers = [&] {
        std::vector<std::uint64_t> kept;
        for (const HistoryMarker& marker : history.Markers()) kept.push_back(marker.number);
        return kept;
    };
    EXPECT_EQ(numbers(), (std::vector<std::uint64_t>{1, 2}));
    history.Add(ReadingAt(400, 1.0F));
    EXPECT_EQ(numbers(), (std::vector<std::uint64_t>{2}));
}

// The oldest kept reading has nothing before it to join, even when it started a line.
TEST(AdcHistoryTest, NoBreakBeforeTheOldestKeptReading) {
    AdcHistory history(2);
    history.Add(ReadingAt(0, 1.0F));
    history.Break();
    history.Add(ReadingAt(500, 2.0F));
    history.Add(ReadingAt(600, 2.0F));
    EXPECT_EQ(Steps(history), (std::vector<Step>{{0.5, 2.0}, {0.6, 2.0}}));
}

// A view takes only what is new since it last looked, breaks included.
TEST(AdcHistoryTest, PointsFromANumberOnAreOnlyTheNewOnes) {
    AdcHistory history(10);
    history.Add(ReadingAt(0, 1.0F));
    const std::uint64_t seen = history.NextNumber();
    history.Break();
    history.Add(ReadingAt(400, 2.0F));
    EXPECT_EQ(Steps(history, seen), (std::vector<Step>{{0.2, std::nullopt}, {0.4, 2.0}}));
    EXPECT_TRUE(Steps(history, history.NextNumber()).empty());
}

// A line of one point draws nothing, so the chart marks a reading that no line joins to
// another: one between two breaks, and the newest after a break until the next one joins it.
TEST(AdcHistoryTest, AReadingThatNoLineJoinsStandsAlone) {
    AdcHistory history(10);
    history.Add(ReadingAt(0, 1.0F));
    history.Add(ReadingAt(100, 1.0F));
    history.Break();
    history.Add(ReadingAt(500, 2.0F));
    history.Break();
    history.Add(ReadingAt(900, 3.0F));
    const auto alone = [&] {
        std::vector<bool> flags;
        for (const ChartPoint& point : ChannelPoints(history, 0, 0, kOrigin)) {
            if (!std::isnan(point.volts)) flags.push_back(point.alone);
        }
        return flags;
    };
    EXPECT_EQ(alone(), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(StandsAlone(history, 3));

    history.Add(ReadingAt(1000, 3.0F));
    EXPECT_EQ(alone(), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_FALSE(StandsAlone(history, 3));
}

// Switching the reference changes the readings made after it, not those before.
TEST(AdcHistoryTest, EachReadingKeepsTheReferenceItWasMadeUnder) {
    AdcHistory history(10);
    history.Add(ReadingAt(0, 2.5F, 5.0F));
    history.Add(ReadingAt(100, 1.28F, 2.56F));
    EXPECT_EQ(history.At(0).reference, 5.0F);
    EXPECT_EQ(history.At(1).reference, 2.56F);
    EXPECT_EQ(Steps(history), (std::vector<Step>{{0.0, 2.5F}, {0.1, 1.28F}}));
}

TEST(AdcHistoryTest, TheSpanShownEndsNow) {
    struct Row {
        seconds span;
        double from;
    };
    const Clock::time_point now = kOrigin + seconds(4000);
    for (const Row& row :
         {Row{seconds(60), 3940.0}, Row{seconds(600), 3400.0}, Row{seconds(3600), 400.0}}) {
        const TimeRange range = ShownTimeRange(kOrigin, now, row.span);
        EXPECT_DOUBLE_EQ(range.from, row.from) << row.span.count();
        EXPECT_DOUBLE_EQ(range.to, 4000.0);
    }
}

TEST(AdcHistoryTest, TheRingHoldsAnHourAtTheShortestPeriod) {
    EXPECT_GE(AdcHistory::kCapacity, 3600U * 10U);
}

}  // namespace
}  // namespace kelvo
