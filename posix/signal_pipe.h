#pragma once

#include <initializer_list>
#include <vector>

namespace kelvo {

// Turns signals into bytes on a pipe, so that a program notices them where it waits (poll, a
// socket notifier) or between two steps, and never does its work inside a signal handler.
// Signals are caught from the moment this is built, with SA_RESTART: reads and waits go on
// where they were, and the request waits for them. The default actions come back when it goes
// away. One instance at a time.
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
    std::vector<int> signals_;
};

}  // namespace kelvo
