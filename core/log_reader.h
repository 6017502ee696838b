#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "board_vocabulary.h"

namespace kelvo {

// A reading of a saved log: the chart's CSV, a recording of the window, or kelvo-cli log's
// output, in either format of csv_rows.h, with or without the registers and the note.
struct LogReading {
    double seconds = 0;  // since the epoch
    AdcValues codes{};
    std::array<float, 8> volts{};
    std::string note;
};

// What stopped the reading of a log, and on which line (from 1).
struct LogProblem {
    enum class Kind {
        None,
        NotALog,        // the first line is not the header of such a log
        CutRow,         // the last line ends in the middle: the file was cut there
        FieldCount,     // a row with another number of fields than the header's
        BadValue,       // a field that is not a time, a code or volts
        TimeBackwards,  // a row earlier than the one before
    };
    Kind kind = Kind::None;
    std::size_t line = 0;

    explicit operator bool() const { return kind != Kind::None; }
};

// Reads a log in pieces as they come from the file, so that a large one can be read in a worker
// thread with its progress shown. Every whole row before a problem is given; nothing after it.
class LogReader {
  public:
    // Reads the piece's whole lines into the readings; what is left of the last line waits for
    // the next piece. False once a problem has stopped the reading.
    bool Feed(std::string_view piece, std::vector<LogReading>& readings);
    // The end of the file: a line left without its end is a cut row. False with a problem.
    bool Finish();

    LogProblem Problem() const { return problem_; }

  private:
    bool Line(std::string_view line, std::vector<LogReading>& readings);
    bool Header(const std::vector<std::string>& fields);
    bool Row(const std::vector<std::string>& fields, std::vector<LogReading>& readings);
    bool Stop(LogProblem::Kind kind);

    std::vector<std::string> fields_;  // of the record read last
    std::string pending_;              // the start of a line, or a line with a quoted line break
    std::size_t line_ = 0;             // the lines read so far
    bool header_read_ = false;
    std::size_t columns_ = 0;
    std::size_t note_column_ = 0;  // 0: none
    char delimiter_ = ',';
    std::string decimal_;
    // The time of the last reading: the caller may take the readings of each piece away.
    double last_seconds_ = -std::numeric_limits<double>::infinity();
    LogProblem problem_;
};

// "2026-03-01T14:05:09.042+03:00" with the given decimal mark, as seconds since the epoch; NaN
// when the text is no such time.
double LogTimeSeconds(std::string_view text, std::string_view decimal);

}  // namespace kelvo
