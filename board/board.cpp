/*
 * Turns each board command into its letter and parameter bytes on a ComPort and reads back
 * whatever reply it has. The functions keep no state between calls, so the port passed in is all
 * they share, and the caller opens and closes it. Bytes must go out in exactly the order written
 * here, because the board tells parameters from commands by position alone. Texts cross between
 * UTF-8 and Windows-1251 here, at the edge of the wire.
 */
#include "board.h"

#include <ctime>

#include "cp1251.h"

namespace kelvo {
namespace {

// Reads into a buffer of full capacity, then cuts it to the count ReadString returns, so the
// unused zeros don't end up in the text.
std::string ReadText(ComPort& port, int capacity) {
    std::string text(static_cast<std::size_t>(capacity), '\0');
    text.resize(static_cast<std::size_t>(ReadString(port, text.data(), capacity)));
    return text;
}

}  // namespace

// Tests the raw reply, without the conversion to UTF-8 that BoardGetId makes.
bool BoardIsPresent(ComPort& port) {
    WriteByte(port, '?');
    return IsKelvoIdentity(ReadText(port, kIdCapacity));
}

std::string BoardGetId(ComPort& port) {
    WriteByte(port, '?');
    return Cp1251ToUtf8(ReadText(port, kIdCapacity));
}

std::string BoardGetXtal(ComPort& port) {
    WriteByte(port, 'X');
    return Cp1251ToUtf8(ReadText(port, kXtalCapacity));
}

std::uint32_t SecondsSinceLocalMidnight(std::chrono::system_clock::time_point moment) {
    // Floored to whole seconds first, so a fraction can never round up into the next second.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(moment));
    std::tm local{};
    localtime_r(&seconds, &local);
    // A leap second (tm_sec 60) still has to stay below one day.
    const int second = local.tm_sec < 60 ? local.tm_sec : 59;
    // 13:05:09 gives 46800 + 300 + 9 = 47109; the largest result is 86399.
    return static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + second);
}

bool BoardSetTime(ComPort& port) {
    return BoardSetTimeOfDay(port, SecondsSinceLocalMidnight(std::chrono::system_clock::now()));
}

// 47109 is 0xB805 and goes out as 00 00 B8 05. The result is that of the last byte.
bool BoardSetTimeOfDay(ComPort& port, std::uint32_t seconds_since_midnight) {
    WriteByte(port, 'T');
    WriteByte(port, seconds_since_midnight >> 24);
    WriteByte(port, seconds_since_midnight >> 16);
    WriteByte(port, seconds_since_midnight >> 8);
    return WriteByte(port, seconds_since_midnight);
}

bool BoardQuit(ComPort& port) {
    return WriteByte(port, 'Q');
}

bool BoardSetLed1(ComPort& port, bool on) {
    const bool result = WriteByte(port, 'L');
    // The digit runs against the flag: '0' is on, '1' is off.
    WriteByte(port, on ? '0' : '1');
    return result;
}

bool BoardSetLed2(ComPort& port, bool on) {
    const bool result = WriteByte(port, 'L');
    WriteByte(port, on ? '2' : '3');
    return result;
}

bool BoardReadPorts(ComPort& port, RegisterRun& port_run, RegisterRun& ddr_run,
                    RegisterRun& pin_run) {
    WriteByte(port, 'P');
    WriteByte(port, 'R');
    // On failure ddr_run and pin_run keep what the caller had in them.
    if (!ReadBytes(port, port_run.data(), 4)) return false;
    ReadBytes(port, ddr_run.data(), 4);
    ReadBytes(port, pin_run.data(), 4);
    return true;
}

bool BoardWritePorts(ComPort& port, const RegisterRun& port_run, const RegisterRun& ddr_run,
                     const RegisterRun& pin_run) {
    const bool result = WriteByte(port, 'P');
    WriteByte(port, 'W');
    WriteBlock(port, port_run.data(), 4);
    WriteBlock(port, ddr_run.data(), 4);
    WriteBlock(port, pin_run.data(), 4);
    return result;
}

bool BoardReadAdc(ComPort& port, AdcValues& values) {
    WriteByte(port, 'A');
    WriteByte(port, 'R');
    return ReadWords(port, values.data(), static_cast<int>(values.size()));
}

bool BoardSetAdcRef(ComPort& port, int index) {
    WriteByte(port, 'A');
    WriteByte(port, 'F');
    return WriteByte(port, static_cast<unsigned>(index));
}

bool BoardSetDac(ComPort& port, int mode, std::uint8_t minimum, std::uint8_t maximum) {
    // Masked before the comparisons, so that they judge the byte actually sent: mode 256 counts as
    // 0 and takes no parameters.
    const unsigned mode_byte = static_cast<unsigned>(mode) & 0xFF;
    bool sent = WriteByte(port, 'V');
    sent &= WriteByte(port, 0);
    sent &= WriteByte(port, 'V');
    sent &= WriteByte(port, mode_byte);
    if (mode_byte != kDacOff) sent &= WriteByte(port, minimum);
    if (mode_byte != kDacOff && mode_byte != kDacLevel) sent &= WriteByte(port, maximum);
    return sent;
}

bool BoardWriteLcd(ComPort& port, const std::vector<std::string>& lines) {
    bool sent = WriteByte(port, 'D');
    for (const std::string& line : lines) {
        // The cast keeps letters above 0x7F from being sign-extended where char is signed.
        for (const char byte : Utf8ToCp1251(line))
            sent &= WriteByte(port, static_cast<unsigned char>(byte));
        sent &= WriteByte(port, '\n');
    }
    // No lines at all send "D" and two blank lines; one line gets one blank after it.
    for (std::size_t padding = lines.size(); padding < 2; ++padding) {
        sent &= WriteByte(port, ' ');
        sent &= WriteByte(port, '\n');
    }
    return sent;
}

}  // namespace kelvo
