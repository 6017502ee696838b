/*
 * Supplies values for run records: the name of the earliest failed step, a random id and a UTC
 * timestamp. The functions share no state, and UpdateSchema uses the same timestamp to date each
 * migration it applies.
 */
#include "run_record.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "random_bytes.h"

namespace kelvo::records {

std::string FirstFailure(const RunRecord& run) {
    for (const StepRecord& step : run.steps) {
        if (step.verdict == "failed") return step.name;
    }
    return "";
}

std::string NewRunId() {
    std::array<unsigned char, 16> bytes{};
    RandomBytes(bytes.data(), bytes.size());
    // Byte 6 opens the third group, so its high digit becomes 4: 0xAB turns into 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(bytes[i]));
        id += hex;
    }
    return id;
}

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Taken from the same clock reading as the seconds, so that the fraction belongs to the
    // printed second: a count ending in 33123 prints as .123.
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(milliseconds.count() % 1000));
    return text;
}

}  // namespace kelvo::records
