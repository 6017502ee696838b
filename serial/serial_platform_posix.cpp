#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/serial.h>
#endif

#include <cerrno>
#include <system_error>

#include "port_names.h"
#include "serial_platform.h"

namespace kelvo {
namespace {

using Clock = std::chrono::steady_clock;

int Descriptor(NativeHandle handle) {
    return static_cast<int>(handle);
}

// Milliseconds left until the deadline, rounded up so that poll never wakes early.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Raw 19200 8N1 and no flow control of either kind. VMIN 1 with O_NONBLOCK makes an empty
// line read as EAGAIN and only a hang-up as 0, so poll can do the waiting. Modem-control behaviour
// such as HUPCL is left as the driver reported it.
void ConfigureLine(int fd) {
    termios line{};
    if (tcgetattr(fd, &line) != 0) return;
    cfmakeraw(&line);
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    cfsetispeed(&line, B19200);
    cfsetospeed(&line, B19200);
    tcsetattr(fd, TCSANOW, &line);
}

// Waits for the descriptor to become ready for the given event. False on time-out, error or a
// hang-up with nothing left to read.
bool WaitReady(int fd, short event, Clock::time_point deadline) {
    for (;;) {
        pollfd watch{fd, event, 0};
        const int ready = poll(&watch, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        return (watch.revents & event) != 0;
    }
}

OpenedDevice Refused(OpenFault fault) {
    return {kInvalidHandle, false, {fault, ""}};
}

// The reason for an errno of stat, open or flock.
OpenedDevice RefusedFor(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENXIO:
        case ENODEV:
            return Refused(OpenFault::kMissing);
        case EACCES:
        case EPERM:
            return Refused(OpenFault::kPermissionDenied);
        case EBUSY:
        case EWOULDBLOCK:
            return Refused(OpenFault::kBusy);
        default:
            return {
                kInvalidHandle, false, {OpenFault::kOther, std::generic_category().message(error)}};
    }
}

// USB adapters hold short replies back for their latency timer (16 ms on FTDI chips) unless
// asked for low latency; the driver then forwards each byte within 1 ms. Drivers that do not
// know the request (a pty, most on-board UARTs) refuse it, which changes nothing. Only the
// flag changes: the rest of the record goes back as the driver gave it.
void AskForLowLatency(int fd) {
#ifdef __linux__
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0 || (serial.flags & ASYNC_LOW_LATENCY) != 0) return;
    serial.flags |= ASYNC_LOW_LATENCY;
    ioctl(fd, TIOCSSERIAL, &serial);
#else
    (void)fd;
#endif
}

class PosixSerialPlatform final : public SerialPlatform {
  public:
    OpenedDevice Open(std::string_view port_name) override {
        const auto path = DevicePathForPort(port_name);
        if (!path) return Refused(OpenFault::kMissing);
        // Only character devices: a stray setting naming a file must never receive commands.
        struct stat info {};
        if (stat(path->c_str(), &info) != 0) return RefusedFor(errno);
        if (!S_ISCHR(info.st_mode)) return Refused(OpenFault::kNotSerial);
        const int fd = open(path->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return RefusedFor(errno);
        if (!isatty(fd)) {
            close(fd);
            return Refused(OpenFault::kNotSerial);
        }
        // Held exclusively like a Windows port: TIOCEXCL keeps other users out, the lock keeps
        // out root processes of ours as well.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd);
            return RefusedFor(error);
        }
        ioctl(fd, TIOCEXCL);
        ConfigureLine(fd);
        AskForLowLatency(fd);
        tcflush(fd, TCIFLUSH);
        return {fd, true, {}};
    }

    bool Close(NativeHandle handle) override {
        if (handle == kInvalidHandle) return false;
        // Without this a pty stays locked against the next opener that is not root.
        ioctl(Descriptor(handle), TIOCNXCL);
        return close(Descriptor(handle)) == 0;
    }

    bool Write(NativeHandle handle, std::span<const std::uint8_t> bytes,
               std::chrono::milliseconds limit) override {
        if (handle == kInvalidHandle) return false;
        const auto deadline = Clock::now() + limit;
        while (!bytes.empty()) {
            const ssize_t written = write(Descriptor(handle), bytes.data(), bytes.size());
            if (written > 0) {
                bytes = bytes.subspan(static_cast<std::size_t>(written));
                continue;
            }
            if (written < 0 && errno == EINTR) continue;
            if (written < 0 && errno != EAGAIN) return false;
            if (!WaitReady(Descriptor(handle), POLLOUT, deadline)) return false;
        }
        return true;
    }

    bool ReadOne(NativeHandle handle, std::uint8_t& byte,
                 std::chrono::milliseconds limit) override {
        if (handle == kInvalidHandle) return false;
        const auto deadline = Clock::now() + limit;
        for (;;) {
            const ssize_t got = read(Descriptor(handle), &byte, 1);
            if (got == 1) return true;
            if (got < 0 && errno == EINTR) continue;
            // 0 is a hang-up; EIO a vanished device. Both mean nothing will come.
            if (got == 0 || errno != EAGAIN) return false;
            if (!WaitReady(Descriptor(handle), POLLIN, deadline)) return false;
        }
    }

    bool Gone(NativeHandle handle) override {
        if (handle == kInvalidHandle) return false;
        pollfd watch{Descriptor(handle), POLLIN, 0};
        while (poll(&watch, 1, 0) < 0) {
            if (errno != EINTR) return true;
        }
        return (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
};

}  // namespace

SerialPlatform& NativeSerialPlatform() {
    static PosixSerialPlatform platform;
    return platform;
}

}  // namespace kelvo
