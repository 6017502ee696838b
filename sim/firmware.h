#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board_state.h"
#include "command_decoder.h"

namespace kelvo::sim {

// One line of the board's journal of what it was told.
struct JournalEntry {
    std::uint64_t number;  // counts every entry since power-on
    TimePoint at;
    std::string text;
};

// The board's firmware: takes the PC's bytes, keeps the board's state and says what to send
// back. No I/O and no clock of its own: every call is told the time.
class Firmware {
  public:
    // identity and crystal are the texts to answer "?" and "X" with, as Windows-1251 bytes.
    Firmware(std::string identity, std::string crystal, TimePoint power_on);

    // Bytes from the PC. Returns the replies to send, one for each command that has one.
    std::vector<Bytes> Receive(std::span<const std::uint8_t> bytes, TimePoint now);

    // To be called at Deadline(): ends a command that stalled.
    std::vector<Bytes> Expire(TimePoint now);
    std::optional<TimePoint> Deadline() const { return decoder_.Deadline(); }

    // The line broke: a half-received command is forgotten; the board keeps its state.
    void LineLost() { decoder_.Reset(); }

    const BoardState& State() const { return state_; }
    // Commands carried out since power-on (the DAC's pair counts as two; further LCD lines
    // count as part of their command).
    std::uint64_t Commands() const { return commands_; }
    std::uint64_t IgnoredBytes() const { return decoder_.IgnoredBytes(); }
    // The latest entries, oldest first.
    const std::deque<JournalEntry>& Journal() const { return journal_; }

  private:
    std::vector<Bytes> Execute(std::vector<Command> commands, TimePoint now);
    std::optional<Bytes> Execute(const Command& command, TimePoint now);
    void Note(std::string text, TimePoint now);

    BoardState state_;
    CommandDecoder decoder_;
    std::uint64_t commands_ = 0;
    std::uint64_t journal_count_ = 0;
    std::deque<JournalEntry> journal_;
};

}  // namespace kelvo::sim
