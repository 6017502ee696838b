// Saved logs read back: each kind the programs write gives back its readings, in one piece or
// byte by byte; each kind of damage names its line and keeps the whole rows before it.

#include "log_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "csv_rows.h"
#include "table_rows.h"

namespace kelvo {
namespace {

using namespace std::chrono;

// The index moves the time on by that many seconds and is also the last code, so rows made with
// rising indexes are in time order and can be told apart. It has to fit in 16 bits.
LogRow Row(int index, const std::string& note = {}) {
    LogRow row;
    row.time = system_clock::time_point(seconds(1'772'373'909 + index)) + milliseconds(42);
    row.codes = {0, 1, 512, 1023, 4, 5, 6, static_cast<std::uint16_t>(index)};
    // 4.996 and 12345 do not survive being written with the log's few digits, which lets the tests
    // tell the written value from the original.
    row.volts = {0.0f, 0.0049f, 2.5f, 4.996f, 0.0196f, 0.0244f, 12345.0f, 1.1f};
    row.note = note;
    return row;
}

// Row 1 gets a note holding both delimiters, quotes and a line break, so in a format with notes
// that one row spans two lines of text. A format without notes leaves it out.
std::string Log(const CsvFormat& format, int rows) {
    std::string text = CsvHeader(format);
    for (int index = 0; index < rows; ++index) {
        text += CsvRow(format, Row(index, index == 1 ? "heater on, \"50 %\";\r\nfan" : ""));
    }
    return text;
}

struct ReadResult {
    std::vector<LogReading> readings;
    LogProblem problem;
};

// Feeds the text in pieces of the given size, which must not be 0 or the loop would never advance.
// The last piece may be shorter, since substr stops at the end.
ReadResult Read(const std::string& text, std::size_t piece) {
    ReadResult result;
    LogReader reader;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        if (!reader.Feed(std::string_view(text).substr(at, piece), result.readings)) break;
    }
    // Called after a failed Feed too, and must then keep the problem already found. Some damage
    // shows only here: a last row without its line end, or an empty file, for which Feed is never
    // called.
    reader.Finish();
    result.problem = reader.Problem();
    return result;
}

struct KindRow {
    const char* name;
    CsvFormat format;
};

class LogKindTest : public ::testing::TestWithParam<KindRow> {};

TEST_P(LogKindTest, GivesBackEveryReading) {
    const CsvFormat format = GetParam().format;
    const std::string text = Log(format, 3);
    // Single bytes split whatever can be split: CR from LF, a doubled quote, and the two bytes of
    // the Arabic mark.
    for (const std::size_t piece : {text.size(), std::size_t{1}, std::size_t{7}}) {
        const ReadResult result = Read(text, piece);
        EXPECT_FALSE(result.problem) << "line " << result.problem.line;
        ASSERT_EQ(result.readings.size(), 3U) << piece;
        const LogReading& second = result.readings[1];
        // Row 1 lies one second after the base time: 1772373909 + 1 + 0.042.
        EXPECT_DOUBLE_EQ(second.seconds, 1'772'373'910.042);
        EXPECT_EQ(second.codes[2], 512);
        EXPECT_EQ(second.codes[7], 1);
        EXPECT_FLOAT_EQ(second.volts[2], 2.5f);
        EXPECT_FLOAT_EQ(second.volts[3], 5.0f) << "as written, two decimals";
        // 12345 is written with four significant digits, as 1.235E4, and so reads back as 12350.
        EXPECT_FLOAT_EQ(second.volts[6], 12350.0f);
        EXPECT_EQ(second.note, format.notes ? "heater on, \"50 %\";\r\nfan" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LogKindTest,
    ::testing::Values(KindRow{"rfc4180", {',', ".", false, false}},
                      KindRow{"spreadsheet", {';', ",", false, false}},
                      KindRow{"rfc4180_registers", {',', ".", true, false}},
                      KindRow{"spreadsheet_registers", {';', ",", true, false}},
                      KindRow{"recording_rfc4180", {',', ".", false, true}},
                      KindRow{"recording_spreadsheet", {';', ",", false, true}},
                      KindRow{"arabic_mark", {',', "\u066B", false, true}}),
    RowName<KindRow>);

struct DamageRow {
    const char* name;
    std::string text;
    LogProblem::Kind kind;
    std::size_t line;
    std::size_t readings_before;
};

const CsvFormat kPlain{',', ".", false, false};

class LogDamageTest : public ::testing::TestWithParam<DamageRow> {};

TEST_P(LogDamageTest, NamesTheLineAndKeepsTheRowsBefore) {
    const ReadResult result = Read(GetParam().text, 5);
    EXPECT_EQ(result.problem.kind, GetParam().kind);
    EXPECT_EQ(result.problem.line, GetParam().line);
    EXPECT_EQ(result.readings.size(), GetParam().readings_before);
}

// The count must not exceed the text's length, or the subtraction wraps around.
std::string Cut(std::string text, std::size_t bytes) {
    text.resize(text.size() - bytes);
    return text;
}

std::string Backwards() {
    return CsvHeader(kPlain) + CsvRow(kPlain, Row(5)) + CsvRow(kPlain, Row(6)) +
           CsvRow(kPlain, Row(2));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, LogDamageTest,
    ::testing::Values(
        DamageRow{"not_a_log", "name,value\r\nx,1\r\n", LogProblem::Kind::NotALog, 1, 0},
        DamageRow{"empty_file", "", LogProblem::Kind::NotALog, 1, 0},
        DamageRow{"row_cut_in_the_middle", Cut(Log(kPlain, 4), 20), LogProblem::Kind::CutRow, 5, 3},
        DamageRow{
            "a_field_missing",
            CsvHeader(kPlain) + CsvRow(kPlain, Row(0)) + "2026-03-01T14:05:09.042+03:00,1\r\n",
            LogProblem::Kind::FieldCount, 3, 1},
        DamageRow{"time_going_backwards", Backwards(), LogProblem::Kind::TimeBackwards, 4, 2},
        DamageRow{"code_not_a_number",
                  CsvHeader(kPlain) + "2026-03-01T14:05:09.042+03:00,x,0,0,0,0,0,0,0,"
                                      "0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00\r\n",
                  LogProblem::Kind::BadValue, 2, 0}),
    RowName<DamageRow>);

// The loader takes each piece's readings away before the next piece: a time that goes back
// across two pieces is seen all the same.
TEST(LogReaderTest, ATimeGoingBackAcrossPiecesIsDamage) {
    LogReader reader;
    std::vector<LogReading> readings;
    const std::string first = CsvHeader(kPlain) + CsvRow(kPlain, Row(5)) + CsvRow(kPlain, Row(6));
    ASSERT_TRUE(reader.Feed(first, readings));
    // With the vector emptied, the reader can only compare against a time it has kept itself.
    readings.clear();
    EXPECT_FALSE(reader.Feed(CsvRow(kPlain, Row(2)), readings));
    EXPECT_EQ(reader.Problem().kind, LogProblem::Kind::TimeBackwards);
    // The line count also runs on from one Feed to the next.
    EXPECT_EQ(reader.Problem().line, 4u);
    EXPECT_TRUE(readings.empty());
}

// 14:05:09 at +03:00 and 06:05:09 at -05:00 are both 11:05:09 UTC, hence the same seconds. A space
// in place of the "T" makes the stamp unreadable, which is told by NaN.
TEST(LogTimeTest, ReadsTheOffsetFromUtc) {
    EXPECT_DOUBLE_EQ(LogTimeSeconds("2026-03-01T14:05:09.042+03:00", "."), 1'772'363'109.042);
    EXPECT_DOUBLE_EQ(LogTimeSeconds("2026-03-01T06:05:09,042-05:00", ","), 1'772'363'109.042);
    EXPECT_TRUE(std::isnan(LogTimeSeconds("2026-03-01 14:05:09.042+03:00", ".")));
}

}  // namespace
}  // namespace kelvo
