#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "wait_limit.h"

namespace kelvo::testing {

// A program started by a test, with the test's environment, stdin from /dev/null, SIGINT,
// SIGTERM and SIGHUP at their default actions, and its stdout and stderr collected as they
// come. Killed if still running when this goes away.
class ChildProcess {
  public:
    explicit ChildProcess(const std::vector<std::string>& command);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    std::string Output() const;
    std::string Errors() const;

    // Waits until stdout holds the text the given number of times; false when the wait ran
    // out or the program ended first.
    bool WaitForOutput(std::string_view text, int times = 1,
                       std::chrono::milliseconds limit = kWaitLimit) const;

    void Signal(int signal) const;

    // Waits for the program to end: its exit status, 128 + n when signal n ended it, nothing
    // when the wait ran out.
    std::optional<int> Wait(std::chrono::milliseconds limit = kWaitLimit);

  private:
    void Collect();

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::optional<int> status_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string output_;
    std::string errors_;
    bool closed_ = false;  // both pipes reached their end
    std::thread reader_;
};

// A program run to its end (killed after the limit, then exit_code is -1).
struct Finished {
    int exit_code = -1;
    std::string out;
    std::string err;
};
Finished RunToEnd(const std::vector<std::string>& command,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(60000));

}  // namespace kelvo::testing
