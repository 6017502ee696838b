#pragma once

#include <string>

namespace kelvo::cli {

// The log's one status line on stderr, kept in place with a carriage return: rows written,
// the last volts of the watched channel, missed polls. Shown only when stderr is a terminal;
// messages in between are printed above it.
class LogStatus {
  public:
    LogStatus(bool shown, int channel);
    void Update(long rows, float volts, long missed);
    void Message(const std::string& text);
    void Finish();

  private:
    void Clear();

    bool shown_;
    int channel_;
    std::string mark_;
    std::string line_;
};

}  // namespace kelvo::cli
