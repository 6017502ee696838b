#pragma once

#include <cstdint>
#include <string_view>

#include "serial_platform.h"

namespace kelvo {

// One serial port, open for the length of one user action. Holds only the device handle:
// kInvalidHandle before opening and after a failed open. Closing does not clear it.
struct ComPort {
    NativeHandle handle = kInvalidHandle;
};

// Every read asks for one byte and waits at most this long for it.
inline constexpr int kReadTimeoutMs = 101;

// Opens the port by name ("COM1".."COM8", any case, or an absolute device path) at 19200 baud
// 8N1. False when it did not open; every transfer on it then fails at once without waiting.
bool OpenComPort(ComPort& port, std::string_view name);

// The same, and why the port did not open (kelvo-cli's list tells it; the window needs only
// the result). why.fault is kNone when it opened.
bool OpenComPort(ComPort& port, std::string_view name, OpenFailure& why);

// Releases the port. Harmless on a port that did not open.
bool CloseComPort(ComPort& port);

// Sends the low 8 bits of value. False on a failed port, an error or a write time-out.
bool WriteByte(ComPort& port, unsigned value);

// Sends count bytes in one write, allowed 10 ms per byte plus 100 ms.
bool WriteBlock(ComPort& port, const std::uint8_t* data, int count);

// One byte, or 0 with timed_out set when nothing arrived within 101 ms (at once on a vanished
// device or a failed port).
std::uint8_t ReadByte(ComPort& port, bool& timed_out);

// True when the device behind the open port hung up or went away (cable or USB adapter
// pulled): nothing more will arrive on this opening. False while it is there, and on a port
// that did not open.
bool ComPortGone(const ComPort& port);

// Reads count bytes. A time-out on element 0 does not stop it (0 is stored and reading goes
// on); the first time-out on a later element stores 0 there and stops, leaving the rest as they
// were. True when the last read made did not time out; a count of 0 or less reads nothing.
bool ReadBytes(ComPort& port, std::uint8_t* destination, int count);

// Reads count 16-bit words, high byte first, with the stopping rule of ReadBytes tested on each
// word's low byte only.
bool ReadWords(ComPort& port, std::uint16_t* destination, int count);

// Reads a text up to a 0 byte (a NUL or a time-out) or 255 bytes, stores at most capacity - 1
// of them plus a terminating 0 and returns the number stored. Bytes beyond capacity - 1 are
// taken from the line and dropped. capacity must be at least 1.
int ReadString(ComPort& port, char* destination, int capacity);

}  // namespace kelvo
