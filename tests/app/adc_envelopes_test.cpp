// The envelopes of a long run against a plain scan of its readings: any stretch's lowest and
// highest volts at every length around the blocks' edges, and what a pixel column draws.

#include "adc_envelopes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace kelvo {
namespace {

AdcEnvelopes Filled(std::size_t count, std::mt19937& random) {
    std::uniform_real_distribution<float> volts(0.0F, 5.0F);
    AdcEnvelopes envelopes;
    for (std::size_t index = 0; index < count; ++index) {
        std::array<float, 8> reading{};
        for (float& channel : reading) channel = volts(random);
        envelopes.Add(1.0e9 + 0.1 * static_cast<double>(index), reading, index == 0);
    }
    return envelopes;
}

TEST(AdcEnvelopesTest, AnyStretchHasTheLowestAndHighestOfItsReadings) {
    std::mt19937 random(7);
    for (const std::size_t count : {1U, 15U, 16U, 17U, 255U, 256U, 257U, 4097U, 70000U}) {
        const AdcEnvelopes envelopes = Filled(count, random);
        ASSERT_EQ(envelopes.Size(), count);
        std::uniform_int_distribution<std::size_t> place(0, count - 1);
        for (int trial = 0; trial < 200; ++trial) {
            // The whole run first, then stretches anywhere.
            std::size_t from = trial == 0 ? 0 : place(random);
            std::size_t to = trial == 0 ? count - 1 : place(random);
            if (from > to) std::swap(from, to);
            ++to;
            const int channel = trial % 8;
            float low = INFINITY;
            float high = -INFINITY;
            for (std::size_t index = from; index < to; ++index) {
                low = std::min(low, envelopes.VoltsAt(index, channel));
                high = std::max(high, envelopes.VoltsAt(index, channel));
            }
            const AdcEnvelopes::Extent extent = envelopes.Range(channel, from, to);
            ASSERT_EQ(extent.low, low) << count << " readings, [" << from << ", " << to << ")";
            ASSERT_EQ(extent.high, high) << count << " readings, [" << from << ", " << to << ")";
        }
    }
}

// Few readings a column: the readings themselves, with a break where a line starts anew. Many:
// a column's lowest and highest, and a break over a column with none.
TEST(AdcEnvelopesTest, AColumnDrawsItsReadingsOrTheirExtent) {
    AdcEnvelopes envelopes;
    for (int index = 0; index < 6; ++index) {
        envelopes.Add(100.0 + index, {static_cast<float>(index)}, index == 0 || index == 3);
    }
    std::vector<double> values;
    for (const ChartPoint& point : EnvelopePoints(envelopes, 0, 100.0, 105.0, 800)) {
        values.push_back(point.volts);
    }
    ASSERT_EQ(values.size(), 7U);
    EXPECT_TRUE(std::isnan(values[3]));
    EXPECT_EQ(values[4], 3.0);

    AdcEnvelopes many;
    for (int index = 0; index < 10000; ++index) {
        // Readings in the first and last quarters of the time only, 0 to 9.99 V.
        const double seconds = index < 5000 ? index * 0.005 : 75.0 + (index - 5000) * 0.005;
        many.Add(seconds, {static_cast<float>(index % 1000) / 100.0F}, index == 5000);
    }
    const std::vector<ChartPoint> points = EnvelopePoints(many, 0, 0.0, 100.0, 10);
    std::vector<double> drawn;
    for (const ChartPoint& point : points) drawn.push_back(point.volts);
    ASSERT_EQ(drawn.size(), 2U * 6 + 1) << "three columns of readings, a break, three more";
    EXPECT_EQ(drawn[0], 0.0);
    EXPECT_FLOAT_EQ(drawn[1], 9.99F);
    EXPECT_FLOAT_EQ(drawn[2], 9.99F) << "down the next column";
    EXPECT_EQ(drawn[3], 0.0);
    EXPECT_TRUE(std::isnan(drawn[6]));
}

}  // namespace
}  // namespace kelvo
