#pragma once

#include "board_state.h"

namespace kelvo::sim {

enum class CommandKind {
    kIdentity,     // "?"
    kCrystal,      // "X"
    kSetTime,      // "T" and four bytes, most significant first
    kQuit,         // "Q"
    kLed,          // "L" and "0".."3"
    kReadPorts,    // "PR"
    kWritePorts,   // "PW" and twelve register bytes
    kReadAdc,      // "AR"
    kSetAdcRef,    // "AF" and the reference index
    kSetDac,       // "V", the mode and its level bytes
    kLcd,          // "D" and its first two lines
    kLcdMoreLine,  // a further line of the same "D"
};

// One command as the board decoded it from the byte stream.
struct Command {
    CommandKind kind;
    Bytes data;                // the bytes after the command's letters
    std::vector<Bytes> lines;  // kLcd: both lines; kLcdMoreLine: that line
};

// The time of day a kSetTime command carries, in seconds since midnight: its bytes, most
// significant first, wrapped into one day.
inline std::uint32_t TimeOfDayOf(const Command& set_time) {
    std::uint32_t value = 0;
    for (const std::uint8_t byte : set_time.data) value = (value << 8) | byte;
    return value % (24 * 3600);
}

}  // namespace kelvo::sim
