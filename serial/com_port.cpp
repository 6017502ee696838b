/*
 * Moves bytes, words and texts over a serial port through whichever platform CurrentSerialPlatform
 * returns at each call. Reads are all built on ReadByte, which turns a time-out into a 0 plus a
 * flag; the longer reads differ in how they treat that flag.
 */
#include "com_port.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

namespace kelvo {
namespace {

constexpr int kMaxTextBytes = 255;

// One byte may take 110 ms, a block of 20 bytes 300 ms.
std::chrono::milliseconds WriteLimit(std::size_t count) {
    return std::chrono::milliseconds(10 * static_cast<long long>(count) + 100);
}

}  // namespace

bool OpenComPort(ComPort& port, std::string_view name) {
    OpenFailure why;
    return OpenComPort(port, name, why);
}

bool OpenComPort(ComPort& port, std::string_view name, OpenFailure& why) {
    OpenedDevice device = CurrentSerialPlatform().Open(name);
    // The handle is stored even when the opening failed, so that CloseComPort can still release
    // one that came back with an error.
    port.handle = device.handle;
    why = std::move(device.failure);
    return device.open;
}

bool CloseComPort(ComPort& port) {
    return CurrentSerialPlatform().Close(port.handle);
}

bool WriteByte(ComPort& port, unsigned value) {
    const std::uint8_t byte = static_cast<std::uint8_t>(value & 0xFF);
    return CurrentSerialPlatform().Write(port.handle, std::span(&byte, 1), WriteLimit(1));
}

bool WriteBlock(ComPort& port, const std::uint8_t* data, int count) {
    // A negative count becomes an empty write instead of a huge unsigned size.
    const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
    return CurrentSerialPlatform().Write(port.handle, std::span(data, size), WriteLimit(size));
}

std::uint8_t ReadByte(ComPort& port, bool& timed_out) {
    std::uint8_t byte = 0;
    timed_out = !CurrentSerialPlatform().ReadOne(port.handle, byte,
                                                 std::chrono::milliseconds(kReadTimeoutMs));
    return timed_out ? 0 : byte;
}

bool ComPortGone(const ComPort& port) {
    return CurrentSerialPlatform().Gone(port.handle);
}

bool ReadBytes(ComPort& port, std::uint8_t* destination, int count) {
    bool timed_out = false;
    for (int i = 0; i < count; ++i) {
        destination[i] = ReadByte(port, timed_out);
        if (i >= 1 && timed_out) break;
    }
    return !timed_out;
}

bool ReadWords(ComPort& port, std::uint16_t* destination, int count) {
    bool timed_out = false;
    for (int i = 0; i < count; ++i) {
        const unsigned high = ReadByte(port, timed_out);
        // This overwrites the flag from the high byte: a high byte that timed out followed by a
        // low byte of 0x34 stores 0x0034 and counts as read.
        const unsigned low = ReadByte(port, timed_out);
        destination[i] = static_cast<std::uint16_t>(high * 256 + low);
        if (i >= 1 && timed_out) break;
    }
    return !timed_out;
}

int ReadString(ComPort& port, char* destination, int capacity) {
    const int keep = std::max(capacity - 1, 0);
    int stored = 0;
    for (int taken = 0; taken < kMaxTextBytes; ++taken) {
        bool timed_out = false;
        const std::uint8_t byte = ReadByte(port, timed_out);
        if (byte == 0) break;
        // Bytes that do not fit are still read, so the next read does not start in the middle of
        // this text.
        if (stored < keep) destination[stored++] = static_cast<char>(byte);
    }
    if (capacity >= 1) destination[stored] = '\0';
    return stored;
}

}  // namespace kelvo
