/*
 * Turns readings into lines of CSV text. CsvHeader and CsvRow each collect their fields in the
 * same order, and Joined quotes them through CsvField, puts the delimiter between them and ends
 * the line. LocalTimestamp makes a row's first field, with the offset from OffsetText. LogReader
 * reads these lines back by position and checks its first line against CsvHeader, so a change of
 * names or order here has to be matched there.
 */
#include "csv_rows.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "register_image.h"
#include "value_text.h"

namespace kelvo {
namespace {

// LogReader::Header takes exactly these two characters off the end of a header.
constexpr std::string_view kLineEnd = "\r\n";

std::string Joined(const std::vector<std::string>& fields, char delimiter) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += delimiter;
        line += CsvField(fields[i], delimiter);
    }
    return line + std::string(kLineEnd);
}

// "+03:00": how far local time is ahead of UTC at that moment, summer time included. Taken
// from the C library's own conversions, since strftime's %z is no offset on every system.
std::string OffsetText(std::time_t moment, const std::tm& local) {
    // The UTC clock reading is taken for a local one, and the gap is the offset: at 11:05 UTC in a
    // +03:00 zone, 11:05 read as local is 08:05 UTC, 10800 seconds before the moment.
    std::tm utc_read_as_local = *std::gmtime(&moment);
    // gmtime leaves this 0; without the copy, mktime would read the fields as standard time and
    // lose the summer hour.
    utc_read_as_local.tm_isdst = local.tm_isdst;
    const auto seconds = static_cast<long>(std::difftime(moment, std::mktime(&utc_read_as_local)));
    // The sign is written apart, so that -19800 seconds gives 330 minutes and "-05:30".
    const long minutes = (seconds < 0 ? -seconds : seconds) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", seconds < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return text;
}

}  // namespace

std::string CsvField(std::string_view text, char delimiter) {
    // The delimiter decides too: 2,50 stays bare between semicolons and is quoted between commas.
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string LocalTimestamp(std::chrono::system_clock::time_point time, std::string_view decimal) {
    using namespace std::chrono;
    // floor, not a cast, keeps the milliseconds within 0 to 999 before 1970 as well: -0.25 s
    // becomes second -1 and 750 ms.
    const std::time_t seconds = system_clock::to_time_t(
        time_point_cast<system_clock::duration>(floor<std::chrono::seconds>(time)));
    const auto milliseconds =
        duration_cast<std::chrono::milliseconds>(time - floor<std::chrono::seconds>(time));
    // Copied at once, since gmtime in OffsetText may use the same static buffer.
    const std::tm local = *std::localtime(&seconds);
    char text[40] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    char fraction[8] = {};
    std::snprintf(fraction, sizeof fraction, "%03d", static_cast<int>(milliseconds.count()));
    return text + std::string(decimal) + fraction + OffsetText(seconds, local);
}

CsvFormat CsvFormatForDecimal(std::string_view decimal) {
    return CsvFormat{decimal == "," ? ';' : ',', std::string(decimal), false};
}

std::string CsvHeader(const CsvFormat& format) {
    std::vector<std::string> fields = {"time"};
    for (int channel = 0; channel < 8; ++channel) fields.push_back("ADC" + std::to_string(channel));
    for (int channel = 0; channel < 8; ++channel) {
        fields.push_back("ADC" + std::to_string(channel) + "_V");
    }
    if (format.registers) {
        for (const std::string_view name : kRegisterNames) fields.emplace_back(name);
    }
    if (format.notes) fields.emplace_back("note");
    return Joined(fields, format.delimiter);
}

std::string CsvRow(const CsvFormat& format, const LogRow& row) {
    std::vector<std::string> fields = {LocalTimestamp(row.time, format.decimal)};
    for (const std::uint16_t code : row.codes) fields.push_back(std::to_string(code));
    for (const float volts : row.volts) {
        fields.push_back(core::VoltageNumberText(volts, format.decimal));
    }
    if (format.registers) {
        for (int index = 0; index < static_cast<int>(kRegisterNames.size()); ++index) {
            fields.push_back(core::RegisterText(ImageRegister(row.registers, index)));
        }
    }
    if (format.notes) fields.push_back(row.note);
    return Joined(fields, format.delimiter);
}

}  // namespace kelvo
