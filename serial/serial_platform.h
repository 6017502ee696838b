#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo {

// The operating system's handle of an open serial device: a file descriptor on POSIX, a HANDLE
// on Windows. Both systems use -1 for "no device".
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kInvalidHandle = -1;

// Why an opening failed, as far as the system tells. Windows reports a port that another
// program holds as access denied, so there it is always kBusy.
enum class OpenFault {
    kNone,              // it opened
    kMissing,           // no such device, or a link that leads nowhere
    kNotSerial,         // there, but no serial device: never taken for a port
    kBusy,              // another program holds it
    kPermissionDenied,  // this user may not open it
    kOther,             // any other error: see the system's words
};

struct OpenFailure {
    OpenFault fault = OpenFault::kNone;
    std::string system_words;  // kOther: the system's own message
};

// What an opening gave: the handle to release with Close, whether the port counts as open,
// and why not. A handle can come back from a failed opening (Windows may report an error with
// one); the caller keeps it until Close all the same.
struct OpenedDevice {
    NativeHandle handle = kInvalidHandle;
    bool open = false;
    OpenFailure failure{};
};

// What ComPort needs from the operating system. One implementation per system, chosen at build
// time; tests may put a decorator in front of it to watch the openings.
class SerialPlatform {
  public:
    virtual ~SerialPlatform() = default;

    // Opens the device behind a port name with the board's line settings (19200 baud 8N1, raw,
    // no flow control) and no stale input. Not open, as a rule with kInvalidHandle, and with
    // the reason, when it did not open.
    virtual OpenedDevice Open(std::string_view port_name) = 0;

    // Releases the device. Given kInvalidHandle it does nothing and returns false.
    virtual bool Close(NativeHandle handle) = 0;

    // Writes every byte within the limit. False on an error, a vanished device or when the
    // limit ran out first; what was written by then stays written. (Windows lets the port's
    // write time-outs, set at opening to the same rule, take the place of the limit.)
    virtual bool Write(NativeHandle handle, std::span<const std::uint8_t> bytes,
                       std::chrono::milliseconds limit) = 0;

    // Waits at most the limit for one byte. False when nothing arrived: time-out, hang-up,
    // vanished device or an invalid handle, the last three at once. (Windows lets the port's
    // read time-outs, set at opening to the same 101 ms, take the place of the limit.)
    virtual bool ReadOne(NativeHandle handle, std::uint8_t& byte,
                         std::chrono::milliseconds limit) = 0;

    // Whether the device hung up or went away (cable or USB adapter pulled), so that nothing
    // more can arrive on this handle: what tells such a device from a silent one after a
    // failed read. False on a device that is still there and on kInvalidHandle.
    virtual bool Gone(NativeHandle handle) = 0;
};

// The platform that ComPort uses: the system's own unless a test installed another.
SerialPlatform& CurrentSerialPlatform();

// Makes ComPort use the given platform (nullptr: the system's own again). Returns the one that
// was in use. Not thread-safe: install before any port is opened.
SerialPlatform* InstallSerialPlatform(SerialPlatform* platform);

// The system's own platform.
SerialPlatform& NativeSerialPlatform();

}  // namespace kelvo
