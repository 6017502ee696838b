// The log's time stamps in-process under time zones set through TZ: the local time, the
// milliseconds after the decimal mark, and the offset from UTC with summer time.

#include <gtest/gtest.h>

#include <ostream>

#include "csv_rows.h"
#include "table_rows.h"
#include "time_zone_scope.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

using namespace std::chrono;

struct StampCase {
    const char* name;
    const char* zone;  // a POSIX TZ value, so that no time zone data is needed
    sys_days day;
    const char* decimal;
    std::string stamp;
};

class LocalTimestampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(LocalTimestampTest, WritesLocalTimeWithItsOffset) {
    const testing::TimeZoneScope zone(GetParam().zone);
    // 11:05:09.042 UTC on the case's day.
    const system_clock::time_point moment =
        GetParam().day + hours(11) + minutes(5) + seconds(9) + milliseconds(42);
    EXPECT_EQ(LocalTimestamp(moment, GetParam().decimal), GetParam().stamp);
}

constexpr sys_days kWinter = year{2026} / 3 / 1;
constexpr sys_days kSummer = year{2026} / 7 / 1;

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalTimestampTest,
    ::testing::Values(
        StampCase{"utc", "UTC0", kWinter, ".", "2026-03-01T11:05:09.042+00:00"},
        StampCase{"moscow", "MSK-3", kWinter, ".", "2026-03-01T14:05:09.042+03:00"},
        StampCase{"decimal_comma", "MSK-3", kWinter, ",", "2026-03-01T14:05:09,042+03:00"},
        // U+066B, the Arabic decimal separator, two bytes in UTF-8.
        StampCase{"arabic_decimal_mark", "MSK-3", kWinter, "\u066B",
                  "2026-03-01T14:05:09\u066B042+03:00"},
        StampCase{"new_york_winter", "EST5EDT,M3.2.0,M11.1.0", kWinter, ".",
                  "2026-03-01T06:05:09.042-05:00"},
        StampCase{"new_york_summer", "EST5EDT,M3.2.0,M11.1.0", kSummer, ".",
                  "2026-07-01T07:05:09.042-04:00"},
        StampCase{"half_hour", "IST-5:30", kWinter, ".", "2026-03-01T16:35:09.042+05:30"},
        StampCase{"far_west", "HST10", kWinter, ".", "2026-03-01T01:05:09.042-10:00"}),
    RowName<StampCase>);

}  // namespace
}  // namespace kelvo
