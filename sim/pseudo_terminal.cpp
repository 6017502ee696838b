#include "pseudo_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace kelvo::sim {
namespace {

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    std::array<char, 128> name{};
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name.data(), name.size()) != 0) {
        const int error = errno;
        close(master_);
        errno = error;
        Fail("pty set-up");
    }
    path_ = name.data();
    terminal_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0) {
        const int error = errno;
        close(master_);
        errno = error;
        Fail("opening the pty's terminal side");
    }
    // Raw from the start: no echo back to the board and no line editing before a program
    // has opened the port and set the line up itself.
    termios line{};
    if (tcgetattr(terminal_, &line) == 0) {
        cfmakeraw(&line);
        tcsetattr(terminal_, TCSANOW, &line);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

int PseudoTerminal::UnreadByProgram() const {
    int count = 0;
    return ioctl(terminal_, FIONREAD, &count) == 0 ? count : 0;
}

PseudoTerminal::~PseudoTerminal() {
    close(master_);
    close(terminal_);
}

}  // namespace kelvo::sim
