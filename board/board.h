#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "board_vocabulary.h"
#include "com_port.h"

namespace kelvo {

// The board's commands, one function each. None opens, closes, waits between bytes or retries;
// replies are read by the rules of ComPort, so a silent board costs its read time-outs and a
// port that did not open costs nothing. Texts are UTF-8 here and Windows-1251 on the wire.

// Bytes read at most for the identity and the crystal texts, with their terminating 0.
inline constexpr int kIdCapacity = 40;
inline constexpr int kXtalCapacity = 16;

// "?": true when the identity reply is a KelvoM board's (IsKelvoIdentity).
bool BoardIsPresent(ComPort& port);

// "?": the identity text, at most 39 characters; empty when the board is silent.
std::string BoardGetId(ComPort& port);

// "X": the crystal text, at most 15 characters.
std::string BoardGetXtal(ComPort& port);

// "T" and the PC's local time of day in seconds, four bytes most significant first.
bool BoardSetTime(ComPort& port);
bool BoardSetTimeOfDay(ComPort& port, std::uint32_t seconds_since_midnight);
std::uint32_t SecondsSinceLocalMidnight(std::chrono::system_clock::time_point moment);

// "Q".
bool BoardQuit(ComPort& port);

// "L0"/"L1" and "L2"/"L3". The result is that of writing "L".
bool BoardSetLed1(ComPort& port, bool on);
bool BoardSetLed2(ComPort& port, bool on);

// "PR": twelve register bytes. The result rests on the PORT run alone: when it fails the DDR
// and PIN runs are not read at all.
bool BoardReadPorts(ComPort& port, RegisterRun& port_run, RegisterRun& ddr_run,
                    RegisterRun& pin_run);

// "PW" and the twelve register bytes. The result is that of writing "P".
bool BoardWritePorts(ComPort& port, const RegisterRun& port_run, const RegisterRun& ddr_run,
                     const RegisterRun& pin_run);

// "AR": eight 16-bit conversion results, high byte first.
bool BoardReadAdc(ComPort& port, AdcValues& values);

// "AF" and the low byte of the reference index (AdcReference).
bool BoardSetAdcRef(ComPort& port, int index);

// "V" 0 then "V" and the low byte of mode (DacMode), followed by the minimum unless that byte is 0
// and by the maximum unless it is 0 or 1. Every byte is sent even after one failed; the result
// is whether all of them went out.
bool BoardSetDac(ComPort& port, int mode, std::uint8_t minimum, std::uint8_t maximum);

// "D" and every line ended by a line feed; fewer than two lines are padded with lines of one
// space, since the board expects at least two. Every byte is sent even after one failed; the
// result is whether all of them went out.
bool BoardWriteLcd(ComPort& port, const std::vector<std::string>& lines);

}  // namespace kelvo
