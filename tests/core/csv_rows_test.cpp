// The log's CSV in-process: the columns, the quoting of RFC 4180, and a row's fields in both
// formats.

#include "csv_rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

#include "table_rows.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

using namespace std::chrono;

// Splits one written line at each delimiter and knows nothing of quotes, so it suits only rows in
// which no field needed quoting. The line must hold at least its CR LF; on a shorter one the
// subtraction wraps and substr throws.
std::vector<std::string> Fields(std::string line, char delimiter) {
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    line.resize(line.size() - 2);
    std::vector<std::string> fields;
    std::stringstream text(line);
    // getline yields no field after a trailing delimiter, so an empty last column would make the
    // count one short.
    for (std::string field; std::getline(text, field, delimiter);) fields.push_back(field);
    return fields;
}

// 17 columns are the time, 8 codes and 8 voltages; the 12 registers bring them to 29, starting at
// index 17.
TEST(CsvHeaderTest, NamesTheTimeCodesVoltsAndRegisters) {
    const std::vector<std::string> plain = Fields(CsvHeader({',', ".", false}), ',');
    ASSERT_EQ(plain.size(), 17u);
    EXPECT_EQ(plain[0], "time");
    EXPECT_EQ(plain[1], "ADC0");
    EXPECT_EQ(plain[16], "ADC7_V");
    const std::vector<std::string> registers = Fields(CsvHeader({';', ",", true}), ';');
    ASSERT_EQ(registers.size(), 29u);
    EXPECT_EQ(registers[17], "PORTB");
    EXPECT_EQ(registers[28], "PINE");
}

// The same text can need quotes under one delimiter and not under another, so each case names its
// own.
struct FieldCase {
    const char* name;
    std::string text;
    char delimiter;
    std::string written;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesOnlyWhatWouldSplitTheLine) {
    EXPECT_EQ(CsvField(GetParam().text, GetParam().delimiter), GetParam().written);
}

// "2,50" is quoted under commas and left bare under semicolons. A quote inside is doubled and the
// field wrapped, and a lone CR or LF is enough to call for quotes.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    ::testing::Values(FieldCase{"plain", "ADC0", ',', "ADC0"},
                      FieldCase{"comma_under_commas", "2,50", ',', "\"2,50\""},
                      FieldCase{"comma_under_semicolons", "2,50", ';', "2,50"},
                      FieldCase{"semicolon_under_semicolons", "a;b", ';', "\"a;b\""},
                      FieldCase{"quote_doubled", "say \"hi\"", ',', "\"say \"\"hi\"\"\""},
                      FieldCase{"line_break", "a\nb", ',', "\"a\nb\""},
                      FieldCase{"carriage_return", "a\rb", ',', "\"a\rb\""}),
    RowName<FieldCase>);

LogRow KnownRow() {
    LogRow row;
    // This moment ends in 9.042 seconds. The tests look only for that part of the stamp, as hour
    // and minute depend on the machine's time zone.
    row.time = system_clock::time_point(seconds(1'772'373'909)) + milliseconds(42);
    row.codes = {0, 1, 512, 1023, 4, 5, 6, 225};
    row.volts = {0.0f, 0.0049f, 2.5f, 4.996f, 0.0196f, 0.0244f, 0.0293f, 1.0996f};
    // Each group runs from B to E, so port[1] is PORTC and pin[3] is PINE.
    row.registers.port = {0x00, 0x0F, 0x80, 0xFF};
    row.registers.ddr = {0xC0, 0x00, 0x01, 0x10};
    row.registers.pin = {0x3F, 0x0E, 0x7F, 0x00};
    return row;
}

TEST(CsvRowTest, ProgramsGetCommasAndADecimalPoint) {
    const std::vector<std::string> fields = Fields(CsvRow({',', ".", false}, KnownRow()), ',');
    ASSERT_EQ(fields.size(), 17u);
    EXPECT_NE(fields[0].find(":09.042"), std::string::npos) << fields[0];
    EXPECT_EQ(fields[3], "512");
    EXPECT_EQ(fields[4], "1023");
    // Voltages start at index 9, after the time and 8 codes, so field 12 is volts[3] and field 16
    // is volts[7], where 1.0996 becomes "1.10".
    EXPECT_EQ(fields[9], "0.00");
    EXPECT_EQ(fields[11], "2.50");
    EXPECT_EQ(fields[12], "5.00");  // 4.996 rounds up, as the window shows it
    EXPECT_EQ(fields[16], "1.10");
}

TEST(CsvRowTest, ASpreadsheetGetsSemicolonsADecimalCommaAndTheRegisters) {
    const std::vector<std::string> fields = Fields(CsvRow({';', ",", true}, KnownRow()), ';');
    ASSERT_EQ(fields.size(), 29u);
    EXPECT_NE(fields[0].find(":09,042"), std::string::npos) << fields[0];
    EXPECT_EQ(fields[11], "2,50");
    // The registers go out group by group: PORT at 17 to 20, DDR at 21 to 24 and PIN at 25 to 28.
    EXPECT_EQ(fields[17], "0x00");  // PORTB
    EXPECT_EQ(fields[18], "0x0F");  // PORTC
    EXPECT_EQ(fields[21], "0xC0");  // DDRB
    EXPECT_EQ(fields[28], "0x00");  // PINE
}

// A mark outside ASCII, as some locales give, is written whole in UTF-8, in the time stamp and
// in every volts field.
TEST(CsvRowTest, AMarkOfSeveralBytesIsWrittenWhole) {
    const std::string mark = "\u066B";  // the Arabic decimal separator
    const CsvFormat format = CsvFormatForDecimal(mark);
    EXPECT_EQ(format.delimiter, ',');
    // Splitting at a comma cannot cut the mark in two, because every byte of a multi-byte UTF-8
    // character lies above the ASCII range.
    const std::vector<std::string> fields = Fields(CsvRow(format, KnownRow()), ',');
    ASSERT_EQ(fields.size(), 17u);
    EXPECT_NE(fields[0].find(":09" + mark + "042"), std::string::npos) << fields[0];
    EXPECT_EQ(fields[9], "0" + mark + "00");
    EXPECT_EQ(fields[11], "2" + mark + "50");
    EXPECT_EQ(fields[16], "1" + mark + "10");
}

TEST(CsvFormatTest, ADecimalCommaGoesWithSemicolonsAnyOtherMarkWithCommas) {
    EXPECT_EQ(CsvFormatForDecimal(",").delimiter, ';');
    EXPECT_EQ(CsvFormatForDecimal(".").delimiter, ',');
    // The mark itself passes into the format unchanged.
    EXPECT_EQ(CsvFormatForDecimal(",").decimal, ",");
}

}  // namespace
}  // namespace kelvo
