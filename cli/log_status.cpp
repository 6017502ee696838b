/*
 * Redraws one status line on stderr and remembers it in line_, so a message can erase it, print
 * itself and put it back. Without a terminal only the messages appear.
 */
#include "log_status.h"

#include <cstdio>

#include "decimal_mark.h"
#include "value_text.h"

namespace kelvo::cli {
LogStatus::LogStatus(bool shown, int channel)
    : shown_(shown), channel_(channel), mark_(shown ? LocaleDecimalMark() : ".") {}

void LogStatus::Update(long rows, float volts, long missed) {
    if (!shown_) return;
    line_ = std::to_string(rows) + (rows == 1 ? " row" : " rows") + ", ADC" +
            std::to_string(channel_) + " " + core::VoltageText(volts, mark_) + ", " +
            std::to_string(missed) + " missed " + (missed == 1 ? "poll" : "polls");
    // Back to the first column and erase to the end, so a shorter line leaves no remains of a
    // longer one.
    std::fprintf(stderr, "\r\033[K%s", line_.c_str());
    std::fflush(stderr);
}

void LogStatus::Message(const std::string& text) {
    Clear();
    std::fprintf(stderr, "kelvo-cli: %s\n", text.c_str());
    if (shown_ && !line_.empty()) std::fprintf(stderr, "%s", line_.c_str());
    std::fflush(stderr);
}

// Moves off the status line, so that later output starts on a line of its own.
void LogStatus::Finish() {
    if (shown_ && !line_.empty()) std::fprintf(stderr, "\n");
    line_.clear();
}

void LogStatus::Clear() {
    if (shown_ && !line_.empty()) std::fprintf(stderr, "\r\033[K");
}

}  // namespace kelvo::cli
