#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "board_vocabulary.h"
#include "register_image.h"

namespace kelvo {

// The CSV of kelvo-cli log and of the window's ADC chart: RFC 4180 by default (commas, a
// decimal point, CR LF), or what a spreadsheet set to a comma locale reads (semicolons, a
// decimal comma). The decimal mark is UTF-8 text, as a locale gives it: some give one outside
// ASCII, such as the Arabic decimal separator U+066B.
struct CsvFormat {
    char delimiter = ',';
    std::string decimal = ".";
    bool registers = false;
    bool notes = false;  // a last column "note": the window's recordings, with their markers
};

// The format for a reader with the given decimal mark: a decimal comma goes with semicolons
// between fields, any other mark with commas.
CsvFormat CsvFormatForDecimal(std::string_view decimal);

struct LogRow {
    std::chrono::system_clock::time_point time;
    AdcValues codes{};
    std::array<float, 8> volts{};
    RegisterImage registers;  // written with CsvFormat::registers
    std::string note;         // written with CsvFormat::notes
};

// "time", ADC0..ADC7 (codes), ADC0_V..ADC7_V (volts), PORTB..PINE with registers, and "note"
// with notes.
std::string CsvHeader(const CsvFormat& format);

// One line: a local ISO 8601 time with milliseconds, the codes, the volts as the window shows
// them (two decimals) and the registers in hexadecimal.
std::string CsvRow(const CsvFormat& format, const LogRow& row);

// A field as RFC 4180 wants it: in quotes, with its quotes doubled, when it holds the
// delimiter, a quote or a line break.
std::string CsvField(std::string_view text, char delimiter);

// "2026-03-01T14:05:09.042+03:00": local time, the milliseconds after the decimal mark, the
// offset from UTC.
std::string LocalTimestamp(std::chrono::system_clock::time_point time, std::string_view decimal);

}  // namespace kelvo
