#include "command_decoder.h"

namespace kelvo::sim {
namespace {

// Longer than any run of commands the PC sends without waiting for a reply, so a longer line
// is LCD text for sure and is never read again as commands.
constexpr std::size_t kLongestReplay = 64;

bool EndsLcdText(std::uint8_t byte) {
    return byte < 0x20 && byte != '\t' && byte != '\n';
}

std::size_t DacLevelBytes(std::uint8_t mode) {
    return mode == kDacOff ? 0 : mode == kDacLevel ? 1 : 2;
}

// How a command of several bytes continues, known from its first two bytes.
struct Shape {
    CommandKind kind;
    std::size_t length;   // all its bytes
    std::size_t letters;  // of which the command's letters
};

std::optional<Shape> ShapeOf(const Bytes& start) {
    const std::uint8_t second = start[1];
    switch (start[0]) {
        case 'T':
            return Shape{CommandKind::kSetTime, 5, 1};
        case 'L':
            if (second >= '0' && second <= '3') return Shape{CommandKind::kLed, 2, 1};
            break;
        case 'P':
            if (second == 'R') return Shape{CommandKind::kReadPorts, 2, 2};
            if (second == 'W') return Shape{CommandKind::kWritePorts, 14, 2};
            break;
        case 'A':
            if (second == 'R') return Shape{CommandKind::kReadAdc, 2, 2};
            if (second == 'F') return Shape{CommandKind::kSetAdcRef, 3, 2};
            break;
        case 'V':
            return Shape{CommandKind::kSetDac, 2 + DacLevelBytes(second), 1};
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::vector<Command> CommandDecoder::Feed(std::uint8_t byte, TimePoint now) {
    std::vector<Command> done;
    last_byte_ = now;
    switch (stage_) {
        case Stage::kIdle:
            Start(byte, done);
            break;
        case Stage::kCommand:
            ++command_bytes_;
            Continue(byte, done);
            break;
        case Stage::kLcd:
            ++command_bytes_;
            ContinueLcd(byte, now, done);
            break;
    }
    return done;
}

std::vector<Command> CommandDecoder::Expire(TimePoint now) {
    std::vector<Command> done;
    // The bytes read again arrived before the pause, so a command they leave unfinished has
    // waited out the gap as well: after a pause the decoder is idle, ready for the next "?".
    for (auto deadline = Deadline(); deadline && now >= *deadline; deadline = Deadline()) {
        if (stage_ == Stage::kCommand) {
            ignored_ += partial_.size();
            partial_.clear();
            stage_ = Stage::kIdle;
        } else {
            EndLcd(line_too_long_ ? Bytes{} : line_, last_byte_, done);
        }
    }
    return done;
}

std::optional<TimePoint> CommandDecoder::Deadline() const {
    if (stage_ == Stage::kIdle) return std::nullopt;
    return last_byte_ + kCommandGap;
}

void CommandDecoder::Reset() {
    stage_ = Stage::kIdle;
    partial_.clear();
    lines_.clear();
    line_.clear();
    line_too_long_ = false;
    restarted_ = false;
}

void CommandDecoder::Start(std::uint8_t byte, std::vector<Command>& done) {
    command_bytes_ = 1;
    switch (byte) {
        case '?':
            done.push_back({CommandKind::kIdentity, {}, {}});
            break;
        case 'X':
            done.push_back({CommandKind::kCrystal, {}, {}});
            break;
        case 'Q':
            done.push_back({CommandKind::kQuit, {}, {}});
            break;
        case 'T':
        case 'L':
        case 'P':
        case 'A':
        case 'V':
            partial_ = {byte};
            stage_ = Stage::kCommand;
            break;
        case 'D':
            lines_.clear();
            line_.clear();
            line_too_long_ = false;
            stage_ = Stage::kLcd;
            break;
        default:
            ++ignored_;
            break;
    }
}

void CommandDecoder::Continue(std::uint8_t byte, std::vector<Command>& done) {
    partial_.push_back(byte);
    const auto shape = ShapeOf(partial_);
    if (!shape) {
        // A second letter that does not fit drops the first one and may itself begin a
        // command: after a stray "L" the PC's "?" still gets its answer.
        ignored_ += partial_.size() - 1;
        partial_.clear();
        stage_ = Stage::kIdle;
        Start(byte, done);
        return;
    }
    if (partial_.size() < shape->length) return;
    const auto letters = static_cast<long>(shape->letters);
    done.push_back({shape->kind, Bytes(partial_.begin() + letters, partial_.end()), {}});
    partial_.clear();
    stage_ = Stage::kIdle;
}

void CommandDecoder::ContinueLcd(std::uint8_t byte, TimePoint now, std::vector<Command>& done) {
    if (byte == 'D' && line_.empty() && lines_.size() >= 2) {
        // The program sends its whole memo again after every keystroke, so a fast typist's
        // texts follow each other with no pause: a "D" that begins a further line starts the
        // next text.
        Reset();
        Start(byte, done);
        restarted_ = true;
        return;
    }
    if (byte == '\n') {
        if (lines_.size() < 2) {
            lines_.push_back(line_);
            if (lines_.size() == 2) done.push_back({CommandKind::kLcd, {}, lines_});
        } else {
            done.push_back({CommandKind::kLcdMoreLine, {}, {line_}});
        }
        line_.clear();
        line_too_long_ = false;
        return;
    }
    if (EndsLcdText(byte)) {
        Bytes replay = line_too_long_ ? Bytes{} : line_;
        replay.push_back(byte);
        EndLcd(std::move(replay), now, done);
        return;
    }
    if (line_.size() < kLongestReplay) {
        line_.push_back(byte);
    } else {
        line_too_long_ = true;
    }
}

void CommandDecoder::EndLcd(Bytes replay, TimePoint now, std::vector<Command>& done) {
    if (restarted_ && lines_.size() == 1) {
        // No next text after all, but a further line of the last one that begins with "D".
        Bytes line = lines_.front();
        line.insert(line.begin(), 'D');
        done.push_back({CommandKind::kLcdMoreLine, {}, {line}});
    } else if (lines_.size() < 2) {
        ignored_ += command_bytes_ - replay.size();
    }
    Reset();
    for (const std::uint8_t byte : replay) {
        for (Command& command : Feed(byte, now)) done.push_back(std::move(command));
    }
}

}  // namespace kelvo::sim
