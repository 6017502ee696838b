#pragma once

#include <string>

namespace kelvo::sim {

// A pty whose terminal side is the board's port. The simulator keeps a descriptor of the
// terminal side open itself: otherwise the master reports a hang-up every time the program
// closes the port, and a poll on it would spin. Programs still open the port exclusively.
class PseudoTerminal {
  public:
    // Throws std::system_error when the system has no pty to give.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The board's end: read the PC's bytes, write the replies. Non-blocking.
    int Master() const { return master_; }
    // The port's device path, e.g. /dev/pts/3.
    const std::string& Path() const { return path_; }
    // Bytes sent to the program that it has not read yet. Closing the pty discards them.
    int UnreadByProgram() const;

  private:
    int master_ = -1;
    int terminal_ = -1;
    std::string path_;
};

}  // namespace kelvo::sim
