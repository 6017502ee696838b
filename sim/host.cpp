#include "host.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "cp1251.h"
#include "state_view.h"
#include "stop_signals.h"

namespace kelvo::sim {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kScreenRefresh{200};
// The last reply before vanishing is left for the program to read (closing the pty would
// discard it), checked this often and for at most one read time-out of the program.
constexpr milliseconds kVanishCheck{2};
constexpr milliseconds kVanishGrace{101};

void Earliest(std::optional<TimePoint>& wake, std::optional<TimePoint> candidate) {
    if (candidate && (!wake || *candidate < *wake)) wake = candidate;
}

// Redraws in place: home, each line cleared to its end, the rest of the screen cleared. Only
// the first drawing clears the whole screen, which keeps the display from flickering.
std::string ScreenUpdate(const std::string& screen, bool drawn_before) {
    std::string update = drawn_before ? "\x1b[H" : "\x1b[H\x1b[2J";
    for (const char c : screen) {
        if (c == '\n') update += "\x1b[K";
        update += c;
    }
    return update + "\x1b[J";
}

timespec Until(TimePoint wake, TimePoint now) {
    const auto left = std::max(wake - now, SimClock::duration::zero());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

}  // namespace

SimulatorHost::SimulatorHost(SimOptions options)
    : options_(std::move(options)),
      display_(options_.quiet               ? Display::kNone
               : isatty(STDOUT_FILENO) != 0 ? Display::kScreen
                                            : Display::kJournal),
      firmware_(Utf8ToCp1251(options_.identity), Utf8ToCp1251(options_.crystal), SimClock::now()),
      transmitter_(options_.line_speed, options_.faults) {}

SimulatorHost::~SimulatorHost() = default;

void SimulatorHost::Run() {
    const StopSignals stop;
    OpenPort(SimClock::now());
    for (;;) {
        const TimePoint before = SimClock::now();
        const auto wake = NextWake(before);
        const timespec timeout = wake ? Until(*wake, before) : timespec{};
        std::array<pollfd, 2> watch = {pollfd{stop.Descriptor(), POLLIN, 0},
                                       pollfd{pty_ ? pty_->Master() : -1, POLLIN, 0}};
        const int ready = ppoll(watch.data(), watch.size(), wake ? &timeout : nullptr, nullptr);
        if (ready < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "ppoll");
        if ((watch[0].revents & POLLIN) != 0) break;

        const TimePoint now = SimClock::now();
        // A deadline that passed is settled before bytes that came after it.
        Deliver(firmware_.Expire(now), now);
        if ((watch[1].revents & POLLIN) != 0) {
            ReadFromProgram(now);
        } else if ((watch[1].revents & (POLLHUP | POLLERR)) != 0) {
            // Cannot happen while the terminal side is held open; if the line breaks anyway,
            // a fresh pty keeps the loop from spinning on the dead one.
            ClosePort(now);
            OpenPort(now);
        }
        Transmit(now);
        VanishWhenDue(now);
        if (!pty_ && return_at_ && now >= *return_at_) OpenPort(now);
        Show(now);
    }
    if (display_ == Display::kScreen) std::fputs("\n", stdout);
    link_.reset();
    Announce("stopped");
}

void SimulatorHost::OpenPort(TimePoint now) {
    pty_ = std::make_unique<PseudoTerminal>();
    if (options_.link) {
        if (link_) {
            link_->LeadTo(pty_->Path());
        } else {
            link_ = std::make_unique<PortLink>(*options_.link, pty_->Path());
        }
    }
    commands_at_open_ = firmware_.Commands();
    return_at_.reset();
    Announce("the board is on " + pty_->Path() +
             (link_ ? ", linked as COM" + std::to_string(*options_.link) + " (" +
                          link_->Path().string() + ")"
                    : ""));
    next_screen_ = now;
}

void SimulatorHost::ClosePort(TimePoint now) {
    if (link_) link_->LeadNowhere();
    pty_.reset();
    firmware_.LineLost();
    transmitter_.Drop();
    vanish_started_.reset();
    next_screen_ = now;
}

void SimulatorHost::ReadFromProgram(TimePoint now) {
    std::array<std::uint8_t, 256> buffer{};
    for (;;) {
        const ssize_t got = read(pty_->Master(), buffer.data(), buffer.size());
        if (got > 0) {
            Deliver(firmware_.Receive(std::span(buffer.data(), static_cast<std::size_t>(got)), now),
                    now);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return;  // EAGAIN: all taken
    }
}

void SimulatorHost::Deliver(const std::vector<Bytes>& replies, TimePoint now) {
    for (const Bytes& reply : replies) transmitter_.Send(reply, now);
}

void SimulatorHost::Transmit(TimePoint now) {
    if (!pty_) return;
    const Bytes due = transmitter_.TakeDue(now);
    std::size_t offset = 0;
    while (offset < due.size()) {
        const ssize_t written = write(pty_->Master(), due.data() + offset, due.size() - offset);
        if (written > 0) {
            offset += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // Nobody reads and the pty's buffer is full: a UART sends on regardless, so the
            // bytes are lost rather than held back to spoil a later reply.
            return;
        }
    }
}

void SimulatorHost::VanishWhenDue(TimePoint now) {
    if (!pty_ || !options_.vanish_after) return;
    const auto since_open = firmware_.Commands() - commands_at_open_;
    if (since_open < static_cast<std::uint64_t>(*options_.vanish_after)) return;
    if (!transmitter_.Idle()) {
        vanish_started_.reset();
        return;
    }
    if (!vanish_started_) {
        vanish_started_ = now;
        reply_seen_unread_ = false;
    }
    // A reply reaches the terminal side a moment after it was written, so "nothing unread"
    // counts only once the reply was seen waiting there; otherwise the grace decides.
    if (pty_->UnreadByProgram() > 0) {
        reply_seen_unread_ = true;
        if (now < *vanish_started_ + kVanishGrace) return;
    } else if (!reply_seen_unread_ && now < *vanish_started_ + kVanishGrace) {
        return;
    }
    ClosePort(now);
    return_at_ = now + options_.return_after;
    Announce("the port vanished; it comes back in " +
             std::to_string(options_.return_after.count()) + " ms");
}

std::optional<TimePoint> SimulatorHost::NextWake(TimePoint now) const {
    std::optional<TimePoint> wake;
    Earliest(wake, firmware_.Deadline());
    Earliest(wake, transmitter_.NextDue());
    if (!pty_) Earliest(wake, return_at_);
    if (vanish_started_) Earliest(wake, now + kVanishCheck);
    if (display_ == Display::kScreen) Earliest(wake, next_screen_);
    return wake;
}

void SimulatorHost::Show(TimePoint now) {
    switch (display_) {
        case Display::kNone:
            return;
        case Display::kScreen:
            if (now < next_screen_) return;
            next_screen_ = now + kScreenRefresh;
            std::fputs(ScreenUpdate(RenderBoard(firmware_, Status(), now), screen_drawn_).c_str(),
                       stdout);
            screen_drawn_ = true;
            std::fflush(stdout);
            return;
        case Display::kJournal:
            for (const JournalEntry& entry : firmware_.Journal()) {
                if (entry.number <= journal_shown_) continue;
                std::fputs((JournalLine(entry, firmware_.State().power_on) + "\n").c_str(), stdout);
                journal_shown_ = entry.number;
            }
            std::fflush(stdout);
            return;
    }
}

void SimulatorHost::Announce(const std::string& text) const {
    std::fputs(("kelvo-sim: " + text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

LineStatus SimulatorHost::Status() const {
    return {pty_ ? pty_->Path() : "", link_ ? link_->Path().string() : "",
            DescribeConditions(options_)};
}

}  // namespace kelvo::sim
