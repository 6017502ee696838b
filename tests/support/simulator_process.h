#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

namespace kelvo::testing {

// kelvo-sim started by a test and linked as a COM port of the current config home (use it
// together with ConfigHome, so that the link lands in a throw-away folder). Not quiet: its
// journal of commands arrives on Process().Output(), one line per command.
class SimulatorProcess {
  public:
    // Starts the simulator and waits until it reports its port. Throws when it does not.
    SimulatorProcess(const std::string& executable, int com_number,
                     const std::vector<std::string>& options = {});

    std::string PortName() const { return "COM" + std::to_string(com_number_); }
    ChildProcess& Process() { return *process_; }

    // Waits until the simulator's output holds the text (so many times).
    bool WaitForOutput(const std::string& text, int times = 1) const {
        return process_->WaitForOutput(text, times);
    }

    // Sends the signal and waits for the end: the exit status, or -1 when it did not end.
    int Stop(int signal);

  private:
    int com_number_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace kelvo::testing
