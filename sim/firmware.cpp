/*
 * Runs the board as a state machine driven by bytes and by the time passed in. Receive feeds the
 * decoder one byte at a time and Expire lets it end a stalled command; both pass the resulting
 * commands to Execute, which journals each one, changes state_ and collects the replies in command
 * order. Commands without a reply add nothing, so the caller gets just what has to be sent.
 */
#include "firmware.h"

#include <algorithm>

#include "analog.h"
#include "command_text.h"
#include "wiring.h"

namespace kelvo::sim {
namespace {

constexpr std::size_t kJournalLength = 10;

// The zero byte ends the text on the wire, so even an empty text gives a reply of one byte.
Bytes Text(const std::string& text) {
    Bytes reply(text.begin(), text.end());
    reply.push_back(0);
    return reply;
}

// bit may be a mask of several bits, as in kQuit, which clears both LEDs at once. The bitwise
// result is an int and is cast back to eight bits.
void SetBit(std::uint8_t& register_value, std::uint8_t bit, bool on) {
    register_value = static_cast<std::uint8_t>(on ? register_value | bit : register_value & ~bit);
}

}  // namespace

Firmware::Firmware(std::string identity, std::string crystal, TimePoint power_on) {
    state_.power_on = power_on;
    state_.identity = std::move(identity);
    state_.crystal = std::move(crystal);
    state_.port = PowerOnPort();
    state_.ddr = PowerOnDdr();
    state_.dac.since = power_on;
    state_.lcd = {"Kelvo simulator", "ready"};
    state_.clock = {0, power_on};
}

std::vector<Bytes> Firmware::Receive(std::span<const std::uint8_t> bytes, TimePoint now) {
    std::vector<Bytes> replies;
    for (const std::uint8_t byte : bytes) {
        for (Bytes& reply : Execute(decoder_.Feed(byte, now), now)) {
            replies.push_back(std::move(reply));
        }
    }
    return replies;
}

std::vector<Bytes> Firmware::Expire(TimePoint now) {
    return Execute(decoder_.Expire(now), now);
}

std::vector<Bytes> Firmware::Execute(std::vector<Command> commands, TimePoint now) {
    std::vector<Bytes> replies;
    for (const Command& command : commands) {
        if (auto reply = Execute(command, now)) replies.push_back(std::move(*reply));
    }
    return replies;
}

std::optional<Bytes> Firmware::Execute(const Command& command, TimePoint now) {
    if (command.kind != CommandKind::kLcdMoreLine) ++commands_;
    // Journaled before state_ changes, and so also for settings that are then ignored.
    // DescribeCommand reads arguments with at(), so a command that came without them throws here,
    // before it has touched state_.
    Note(DescribeCommand(command), now);
    switch (command.kind) {
        case CommandKind::kIdentity:
            return Text(state_.identity);
        case CommandKind::kCrystal:
            return Text(state_.crystal);
        case CommandKind::kSetTime:
            state_.clock = {TimeOfDayOf(command), now};
            break;
        case CommandKind::kQuit:
            // The PC is leaving: outputs go to a safe, quiet state.
            ++state_.quits;
            // Only the mode goes off; the last minimum and maximum stay stored, so a later kSetDac
            // that carries just a mode picks them up again.
            state_.dac = {kDacOff, state_.dac.minimum, state_.dac.maximum, now};
            SetBit(state_.port[kPortB], kLed1Bit | kLed2Bit, false);
            state_.lcd = {"", ""};
            state_.lcd_dropped_lines = 0;
            break;
        case CommandKind::kLed: {
            const int code = command.data.at(0) - '0';
            SetBit(state_.port[kPortB], code < 2 ? kLed1Bit : kLed2Bit, code % 2 == 0);
            break;
        }
        case CommandKind::kReadPorts: {
            const PortRun pins = PinLevels(state_, now);
            Bytes reply(state_.port.begin(), state_.port.end());
            reply.insert(reply.end(), state_.ddr.begin(), state_.ddr.end());
            reply.insert(reply.end(), pins.begin(), pins.end());
            return reply;
        }
        case CommandKind::kWritePorts:
            // PIN follows the pins and cannot be written; its four bytes are dropped.
            std::copy_n(command.data.begin(), 4, state_.port.begin());
            std::copy_n(command.data.begin() + 4, 4, state_.ddr.begin());
            break;
        case CommandKind::kReadAdc: {
            Bytes reply;
            for (const std::uint16_t code : ConvertAdc(state_, now)) {
                // High byte first: code 513 (0x0201) is sent as 02 01.
                reply.push_back(static_cast<std::uint8_t>(code >> 8));
                reply.push_back(static_cast<std::uint8_t>(code & 0xFF));
            }
            return reply;
        }
        case CommandKind::kSetAdcRef:
            if (command.data.at(0) < kAdcReferenceNames.size()) {
                state_.reference = static_cast<AdcReference>(command.data[0]);
            }
            break;
        case CommandKind::kSetDac:
            state_.dac.mode = command.data.at(0);
            // A shorter command leaves the bounds it lacks as they were; the mode is stored even
            // if it has no name.
            if (command.data.size() > 1) state_.dac.minimum = command.data[1];
            if (command.data.size() > 2) state_.dac.maximum = command.data[2];
            state_.dac.since = now;
            break;
        case CommandKind::kLcd:
            for (std::size_t row = 0; row < 2; ++row) {
                state_.lcd[row].assign(command.lines[row].begin(), command.lines[row].end());
            }
            state_.lcd_dropped_lines = 0;
            break;
        case CommandKind::kLcdMoreLine:
            ++state_.lcd_dropped_lines;
            break;
    }
    return std::nullopt;
}

void Firmware::Note(std::string text, TimePoint now) {
    // Numbers start at 1 and go on when old entries drop out: the eleventh entry pushes out number
    // 1 and leaves 2 to 11.
    journal_.push_back({++journal_count_, now, std::move(text)});
    if (journal_.size() > kJournalLength) journal_.pop_front();
}

}  // namespace kelvo::sim
