#pragma once

#include <memory>
#include <optional>

#include "firmware.h"
#include "port_link.h"
#include "pseudo_terminal.h"
#include "sim_options.h"
#include "state_view.h"
#include "transmitter.h"

namespace kelvo::sim {

// Runs the simulated board on a pty: one poll loop that reads the program's bytes, hands them
// to the firmware, sends the replies on time, injects the vanishing port and keeps the
// terminal display up to date. It sleeps in poll until a byte, a deadline or a stop signal
// comes; nothing spins.
class SimulatorHost {
  public:
    explicit SimulatorHost(SimOptions options);
    ~SimulatorHost();

    // Serves until SIGINT, SIGTERM or SIGHUP. Throws when the pty or the link cannot be set up.
    void Run();

  private:
    enum class Display { kNone, kScreen, kJournal };

    void OpenPort(TimePoint now);
    void ClosePort(TimePoint now);
    void ReadFromProgram(TimePoint now);
    void Deliver(const std::vector<Bytes>& replies, TimePoint now);
    void Transmit(TimePoint now);
    void VanishWhenDue(TimePoint now);
    void Show(TimePoint now);
    std::optional<TimePoint> NextWake(TimePoint now) const;
    void Announce(const std::string& text) const;
    LineStatus Status() const;

    SimOptions options_;
    Display display_;
    Firmware firmware_;
    Transmitter transmitter_;
    std::unique_ptr<PseudoTerminal> pty_;
    std::unique_ptr<PortLink> link_;
    std::uint64_t commands_at_open_ = 0;
    std::optional<TimePoint> vanish_started_;  // the last command before vanishing is done
    bool reply_seen_unread_ = false;           // its reply was seen waiting for the program
    std::optional<TimePoint> return_at_;
    TimePoint next_screen_{};
    bool screen_drawn_ = false;
    std::uint64_t journal_shown_ = 0;
};

}  // namespace kelvo::sim
