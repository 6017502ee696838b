#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "command.h"

namespace kelvo::sim {

// A command left unfinished for this long is over: the PC writes every command back to back,
// so a pause means the rest is not coming (or, after an LCD line, that the PC now waits for a
// reply).
inline constexpr std::chrono::milliseconds kCommandGap{50};

// Cuts the PC's byte stream into commands. Plain commands are framed by their letters and the
// counts of parameter bytes. "D" has no end marker, so its lines are framed like this:
//  - bytes up to a line feed make a line; the second line feed completes the display's two
//    rows, and every further line is taken as one more line of the same command, except that
//    a "D" at the start of a further line begins the next LCD text (the program resends the
//    memo after every keystroke, back to back when typing is fast);
//  - a control byte other than tab and line feed (the PC never puts one in a text, while the
//    DAC command "V" 00 may follow an LCD text at once) ends the command at once;
//  - so does a pause of kCommandGap (the PC waits for the reply to a command that followed);
//  - in both cases the bytes of the unfinished line are read again as commands.
// A "D" that ends before its second line feed changes nothing on the display.
class CommandDecoder {
  public:
    // Takes one byte; returns the commands it completed, in order.
    std::vector<Command> Feed(std::uint8_t byte, TimePoint now);

    // Ends a command that waited past its deadline, and any command that re-reading its bytes
    // leaves unfinished; returns what the re-reading yields.
    std::vector<Command> Expire(TimePoint now);

    // When the unfinished command times out; nothing when no command is under way.
    std::optional<TimePoint> Deadline() const;

    // Forgets a half-received command (the line was lost).
    void Reset();

    // Bytes that began no command or belonged to a command that was dropped.
    std::uint64_t IgnoredBytes() const { return ignored_; }

  private:
    enum class Stage { kIdle, kCommand, kLcd };

    void Start(std::uint8_t byte, std::vector<Command>& done);
    void Continue(std::uint8_t byte, std::vector<Command>& done);
    void ContinueLcd(std::uint8_t byte, TimePoint now, std::vector<Command>& done);
    void EndLcd(Bytes replay, TimePoint now, std::vector<Command>& done);

    Stage stage_ = Stage::kIdle;
    Bytes partial_;                  // kCommand: the bytes so far, letter first
    std::vector<Bytes> lines_;       // kLcd: the lines completed so far
    Bytes line_;                     // kLcd: the line under way
    bool line_too_long_ = false;     // the line under way is text for sure and won't be re-read
    bool restarted_ = false;         // kLcd: this "D" began a further line of the last text
    std::size_t command_bytes_ = 0;  // bytes of the command under way, letter included
    TimePoint last_byte_{};
    std::uint64_t ignored_ = 0;
};

}  // namespace kelvo::sim
