/*
 * Reads a log file piece by piece through one LogReader, which carries its state from piece to
 * piece, and gathers the readings and markers for the chart.
 */
#include "loaded_log.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace kelvo {

LoadedLog LoadLog(const std::string& path, std::atomic<std::uint64_t>& progress,
                  const std::atomic<bool>& cancel) {
    LoadedLog log;
    // Going through std::u8string makes the path be read as UTF-8 whatever the system's narrow
    // encoding.
    std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                       std::ios::binary);
    if (!file) {
        log.unreadable = true;
        return log;
    }
    LogReader reader;
    std::vector<char> piece(1 << 20);
    std::vector<LogReading> readings;
    bool going = true;
    while (going && file) {
        file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        // The last read usually comes up short and fails the stream, yet its bytes still count and
        // are fed.
        const std::size_t got = static_cast<std::size_t>(file.gcount());
        going = reader.Feed(std::string_view(piece.data(), got), readings);
        for (LogReading& reading : readings) {
            const bool starts_line = log.readings.Empty();
            log.readings.Add(reading.seconds, reading.volts, starts_line);
            if (!reading.note.empty()) log.markers.push_back({reading.seconds, reading.note});
        }
        readings.clear();
        progress += got;
        // Also after the last piece: a reading cancelled is never shown, however far it got.
        if (cancel.load()) {
            log.cancelled = true;
            return log;
        }
    }
    if (file.bad()) {
        log.unreadable = true;
        return log;
    }
    // Finish is called only if Feed never stopped the reading.
    if (going) reader.Finish();
    log.problem = reader.Problem();
    return log;
}

}  // namespace kelvo
