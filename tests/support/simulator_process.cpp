/*
 * Runs the simulator as a child process under a COM name. The constructor returns only after the
 * ready line has appeared, so a finished object means a running board.
 */
#include "simulator_process.h"

#include <csignal>
#include <stdexcept>

#include "board_priority.h"

namespace kelvo::testing {

SimulatorProcess::SimulatorProcess(const std::string& executable, int com_number,
                                   const std::vector<std::string>& options)
    : com_number_(com_number) {
    // For com_number 3 the command begins with the executable, --link and COM3.
    std::vector<std::string> command = {executable, "--link", PortName()};
    command.insert(command.end(), options.begin(), options.end());
    process_ = std::make_unique<ChildProcess>(command);
    RunLikeABoard(process_->Pid());  // kelvo-sim has one thread
    if (!process_->WaitForOutput("kelvo-sim: the board is on")) {
        throw std::runtime_error("kelvo-sim did not start: " + process_->Errors());
    }
}

int SimulatorProcess::Stop(int signal) {
    process_->Signal(signal);
    return process_->Wait().value_or(-1);
}

}  // namespace kelvo::testing
