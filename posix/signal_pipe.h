#pragma once

#include <signal.h>

#include <initializer_list>
#include <vector>

namespace kelvo {

// Turns signals into bytes on a pipe, so that a program notices them where it waits (poll, a
// socket notifier) or between two steps, and never does its work inside a signal handler.
// Signals are caught from the moment this is built, with SA_RESTART: reads and waits go on
// where they were, and the request waits for them. A signal that the program was started
// with ignored (nohup, a service manager) stays ignored and never arrives. When this goes
// away, each signal gets back the action it had before.
//
// One instance at a time: its handler writes to one pipe, and a second watch would take the
// signals from the first without a word, so building a second one throws std::logic_error.
class SignalPipe {
  public:
    explicit SignalPipe(std::initializer_list<int> caught);
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable once a signal arrived, until Drain.
    int Descriptor() const;
    // True when a signal arrived and was not drained; does not wait.
    bool Arrived() const;
    // Takes every byte that waits, so that the next signal makes the pipe readable anew.
    void Drain();

  private:
    struct Previous {
        int signal;
        struct sigaction action;
    };
    std::vector<Previous> caught_;
};

}  // namespace kelvo
