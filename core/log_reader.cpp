/*
 * Reads a saved log back from pieces cut at any byte. Feed finds the line ends and keeps an
 * unfinished line or record in pending_; Line splits a whole record into fields_ and gives the
 * first to Header and each later one to Row. Header settles the delimiter and the columns, and the
 * first row settles the decimal mark. Stop records the first problem, after which Feed and Finish
 * return false at once. The caller feeds every piece in order and then calls Finish, which alone
 * can tell a cut file.
 */
#include "log_reader.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

#include "csv_rows.h"

namespace kelvo {
namespace {

// Splits a line (without its end) into fields as RFC 4180 quotes them; false when a quote is
// left open, which means a line break inside a field: the line goes on. The strings of fields
// are used again, so that a row of a long log costs no allocation.
bool SplitFields(std::string_view line, char delimiter, std::vector<std::string>& fields) {
    std::size_t count = 0;
    // emplace_back may move the strings, so a reference from an earlier call is not to be used
    // after the next one.
    const auto next = [&]() -> std::string& {
        if (count == fields.size()) fields.emplace_back();
        std::string& field = fields[count++];
        field.clear();
        return field;
    };
    std::string* field = &next();
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (quoted) {
            if (c != '"') {
                *field += c;
            } else if (at + 1 < line.size() && line[at + 1] == '"') {
                *field += '"';
                // Skips the second quote of a pair: "a""b" is the field a"b.
                ++at;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == delimiter) {
            field = &next();
        } else {
            *field += c;
        }
    }
    // Drops what a longer record before left behind; Row relies on the exact count. An empty line
    // still gives one field.
    fields.resize(count);
    return !quoted;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + count, value);
    // from_chars stops at the first character it cannot use, so "1x" is refused only by the check
    // of the end.
    return error == std::errc() && end == text.data() + at + count;
}

bool Number(std::string text, std::string_view decimal, double& value) {
    if (!decimal.empty() && decimal != ".") {
        const std::size_t mark = text.find(decimal);
        // from_chars knows only the point, so "2,50" becomes "2.50" first.
        if (mark != std::string::npos) text.replace(mark, decimal.size(), ".");
    }
    if (text == "inf" || text == "-inf" || text == "nan") {
        value = text == "nan" ? std::numeric_limits<double>::quiet_NaN()
                              : (text[0] == '-' ? -1 : 1) * std::numeric_limits<double>::infinity();
        return true;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

double LogTimeSeconds(std::string_view text, std::string_view decimal) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    // The date and time up to the seconds take 19 characters, and the mark may take several bytes.
    // With "." the milliseconds start at 20, the offset at 23, and the whole is 29 long.
    const std::size_t after = 19 + decimal.size();
    // The length is compared first, which keeps every index after it within the text.
    if (text.size() != after + 3 + 6 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text.substr(19, decimal.size()) != decimal ||
        !Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) ||
        !Digits(text, 17, 2, second) || !Digits(text, after, 3, millis)) {
        return kNone;
    }
    const std::string_view offset = text.substr(after + 3);
    int offset_hours = 0, offset_minutes = 0;
    if ((offset[0] != '+' && offset[0] != '-') || offset[3] != ':' ||
        !Digits(offset, 1, 2, offset_hours) || !Digits(offset, 4, 2, offset_minutes)) {
        return kNone;
    }
    const std::chrono::year_month_day date = std::chrono::year(year) / month / day;
    // ok() refuses days such as February 30; second 60 is let through for a leap second.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) return kNone;
    const double utc_as_local =
        std::chrono::duration<double>(std::chrono::sys_days(date).time_since_epoch()).count() +
        hour * 3600.0 + minute * 60.0 + second;
    const int sign = offset[0] == '-' ? -1 : 1;
    // A zone ahead of UTC reads later, so its offset is taken off: 14:05:09 at +03:00 is 11:05:09
    // UTC.
    return utc_as_local - sign * (offset_hours * 3600.0 + offset_minutes * 60.0) + millis / 1000.0;
}

// The problem is on the line where the record began.
bool LogReader::Stop(LogProblem::Kind kind) {
    problem_ = {kind, line_ + 1};
    return false;
}

bool LogReader::Feed(std::string_view piece, std::vector<LogReading>& readings) {
    if (problem_) return false;
    std::size_t from = 0;
    for (std::size_t end = piece.find('\n'); end != std::string_view::npos;
         end = piece.find('\n', from)) {
        std::string_view line = piece.substr(from, end - from);
        from = end + 1;
        std::string joined;
        // joined holds the whole text while line points into it, which leaves pending_ free to be
        // filled again below.
        if (!pending_.empty()) {
            joined = std::move(pending_);
            pending_.clear();
            joined.append(line);
            line = joined;
        }
        if (!Line(line, readings)) {
            if (problem_) return false;
            // The record goes on, so the line is kept with its CR and the line feed that the
            // search took off. Once the next line is there, the record is split again from its
            // start.
            pending_.assign(line);
            pending_ += '\n';
        }
    }
    // The piece may end anywhere, even between CR and LF; the CR then waits here with its line.
    pending_.append(piece.substr(from));
    return true;
}

bool LogReader::Finish() {
    if (problem_) return false;
    // A line without its end, or a quoted field never closed: the file was cut.
    if (!pending_.empty()) return Stop(LogProblem::Kind::CutRow);
    // An empty file comes to this point, with nothing pending and no header. A header without rows
    // is a valid log.
    if (!header_read_) return Stop(LogProblem::Kind::NotALog);
    return true;
}

// A record: a line, or several when a quoted field holds line breaks. False with no problem
// when a quote is still open at its end: the record goes on.
bool LogReader::Line(std::string_view line, std::vector<LogReading>& readings) {
    std::string_view record = line;
    if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
    std::vector<std::string>& fields = fields_;
    bool ok = false;
    if (!header_read_) {
        // The header sets the delimiter.
        for (const char delimiter : {',', ';'}) {
            delimiter_ = delimiter;
            // Split at commas, a header with semicolons is one single field, so Header refuses it
            // and the second delimiter is tried.
            SplitFields(record, delimiter_, fields);
            if (Header(fields)) break;
        }
        if (columns_ == 0) return Stop(LogProblem::Kind::NotALog);
        header_read_ = true;
        ok = true;
    } else {
        // Returns before line_ moves, so that a problem found later still names the line where the
        // record began.
        if (!SplitFields(record, delimiter_, fields)) return false;
        ok = Row(fields, readings);
    }
    line_ += 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), '\n'));
    return ok;
}

bool LogReader::Header(const std::vector<std::string>& fields) {
    // The decimal mark given here has no effect, as a header holds no numbers.
    const std::string expected_plain = CsvHeader({delimiter_, ".", false, false});
    const std::string expected_registers = CsvHeader({delimiter_, ".", true, false});
    std::vector<std::string> plain;
    SplitFields(expected_plain.substr(0, expected_plain.size() - 2), delimiter_, plain);
    std::vector<std::string> registers;
    SplitFields(expected_registers.substr(0, expected_registers.size() - 2), delimiter_, registers);
    for (const auto* names : {&plain, &registers}) {
        // Without registers there are 17 names: the time, eight codes and eight volts. A note
        // makes 18 fields and stands at index 17.
        const bool with_note = fields.size() == names->size() + 1 && fields.back() == "note";
        if (fields.size() != names->size() && !with_note) continue;
        if (!std::equal(names->begin(), names->end(), fields.begin())) continue;
        columns_ = fields.size();
        // 0 can stand for no note, because field 0 is the time.
        note_column_ = with_note ? fields.size() - 1 : 0;
        return true;
    }
    return false;
}

bool LogReader::Row(const std::vector<std::string>& fields, std::vector<LogReading>& readings) {
    // Everything below reads fields by index and depends on this count. The register columns are
    // counted but their contents are not read.
    if (fields.size() != columns_) return Stop(LogProblem::Kind::FieldCount);
    const std::string& time = fields[0];
    if (decimal_.empty()) {
        // The time's fraction follows the file's decimal mark: "14:05:09,042+03:00".
        if (time.size() < 19 + 3 + 6) return Stop(LogProblem::Kind::BadValue);
        // What lies between the 19 characters before the fraction and the 9 after it is the mark;
        // it then serves for the volts too.
        decimal_ = time.substr(19, time.size() - 19 - 3 - 6);
    }
    LogReading reading;
    reading.seconds = LogTimeSeconds(time, decimal_);
    if (std::isnan(reading.seconds)) return Stop(LogProblem::Kind::BadValue);
    // Equal times pass. The comparison is in UTC, so clocks set back do no harm: 02:59:59+02:00 is
    // 00:59:59 UTC, and 02:00:00+01:00 after it is 01:00:00 UTC.
    if (reading.seconds < last_seconds_) return Stop(LogProblem::Kind::TimeBackwards);
    for (std::size_t channel = 0; channel < 8; ++channel) {
        const std::string& code = fields[1 + channel];
        unsigned value = 0;
        const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
        // An empty field, a minus sign or trailing characters fail in the first two tests; 65535
        // is the largest code that fits.
        if (error != std::errc() || end != code.data() + code.size() || value > 0xFFFF) {
            return Stop(LogProblem::Kind::BadValue);
        }
        reading.codes[channel] = static_cast<std::uint16_t>(value);
        double volts = 0;
        if (!Number(fields[9 + channel], decimal_, volts)) return Stop(LogProblem::Kind::BadValue);
        reading.volts[channel] = static_cast<float>(volts);
    }
    if (note_column_ != 0) reading.note = fields[note_column_];
    last_seconds_ = reading.seconds;
    // Added only when every field has been read, so a row with a problem leaves no partial
    // reading.
    readings.push_back(std::move(reading));
    return true;
}

}  // namespace kelvo
