#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "adc_envelopes.h"
#include "log_reader.h"

namespace kelvo {

// A marker of a log: the time of the row that carries its note, and the note.
struct LogMarker {
    double seconds = 0;
    std::string note;
};

// A saved log read for the chart: every whole reading up to a problem, if one stopped it.
struct LoadedLog {
    AdcEnvelopes readings;
    std::vector<LogMarker> markers;
    LogProblem problem;
    bool unreadable = false;  // the file could not be opened or read
    bool cancelled = false;
};

// Reads the file (path in UTF-8) in pieces, for a worker thread: the bytes read so far go to
// progress as it goes, and cancel, once set, ends the reading.
LoadedLog LoadLog(const std::string& path, std::atomic<std::uint64_t>& progress,
                  const std::atomic<bool>& cancel);

}  // namespace kelvo
