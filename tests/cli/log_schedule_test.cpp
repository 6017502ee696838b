// The log's schedule in-process, on clock readings the test hands in: the period holds
// however long the polls take, an overrun skips the slots it covered, and a duration ends it.

#include "log_schedule.h"

#include <gtest/gtest.h>

namespace kelvo::cli {
namespace {

using namespace std::chrono;
using Clock = LogSchedule::Clock;

const Clock::time_point kStart = Clock::time_point() + hours(5);

TEST(LogScheduleTest, PollsFallDueOnePeriodApart) {
    LogSchedule schedule(kStart, milliseconds(100), std::nullopt);
    EXPECT_EQ(schedule.NextAfter(kStart), kStart + milliseconds(100));
    EXPECT_EQ(schedule.NextAfter(kStart + milliseconds(130)), kStart + milliseconds(200));
    EXPECT_EQ(schedule.NextAfter(kStart + milliseconds(200)), kStart + milliseconds(300));
}

TEST(LogScheduleTest, ThePeriodHoldsOverHoursWhateverAPollCosts) {
    LogSchedule schedule(kStart, milliseconds(1000), std::nullopt);
    Clock::time_point due = kStart;
    for (int poll = 1; poll <= 10 * 3600; ++poll) {
        const auto next = schedule.NextAfter(due + milliseconds(poll % 2 == 0 ? 37 : 999));
        ASSERT_TRUE(next);
        due = *next;
    }
    EXPECT_EQ(due, kStart + hours(10));
}

TEST(LogScheduleTest, APollThatOverranSkipsTheSlotsItCovered) {
    LogSchedule schedule(kStart, milliseconds(100), std::nullopt);
    EXPECT_EQ(schedule.NextAfter(kStart + milliseconds(350)), kStart + milliseconds(400));
    EXPECT_EQ(schedule.NextAfter(kStart + milliseconds(410)), kStart + milliseconds(500));
}

TEST(LogScheduleTest, NoSlotComesTwice) {
    LogSchedule schedule(kStart, milliseconds(100), std::nullopt);
    EXPECT_EQ(schedule.NextAfter(kStart + milliseconds(20)), kStart + milliseconds(100));
    EXPECT_EQ(schedule.NextAfter(kStart + milliseconds(20)), kStart + milliseconds(200));
}

// The rows of a log that starts with its first poll and polls on time until the duration ends.
int RowsWithin(milliseconds period, duration<double> length) {
    LogSchedule schedule(kStart, period, length);
    int rows = 1;
    for (auto due = schedule.NextAfter(kStart); due; due = schedule.NextAfter(*due)) ++rows;
    return rows;
}

TEST(LogScheduleTest, ADurationEndsTheLogBeforeItsEnd) {
    // Polls at 0, 200, ... 800 ms; the one at 1000 ms would be past the end.
    EXPECT_EQ(RowsWithin(milliseconds(200), seconds(1)), 5);
    EXPECT_EQ(RowsWithin(milliseconds(200), milliseconds(1001)), 6);
    EXPECT_EQ(RowsWithin(milliseconds(1000), duration<double>(0.5)), 1);
    EXPECT_EQ(RowsWithin(milliseconds(100), minutes(1)), 600);
}

TEST(LogScheduleTest, APollThatOverranTheEndIsTheLast) {
    LogSchedule schedule(kStart, milliseconds(200), seconds(1));
    EXPECT_FALSE(schedule.NextAfter(kStart + milliseconds(850)));
}

}  // namespace
}  // namespace kelvo::cli
