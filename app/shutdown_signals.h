#pragma once

#include <functional>
#include <memory>

namespace kelvo {

// The requests to end the program that come from outside it. On POSIX: SIGTERM (the desktop
// session ends), SIGHUP (its terminal closes) and SIGINT (Ctrl+C). Each one becomes a call of
// the handler from the event loop, never from inside a signal handler, so the program can
// close its window the normal way. Requests are caught from the moment this is built, so one
// made during start-up waits for the handler; a signal the program was started with ignored
// (nohup) stays ignored, and each signal's previous action comes back when this goes away.
// On Windows: the end of the session (logging off, shutting down, restarting), which Windows
// announces to the program's windows and which must be answered at once: the handler runs
// before the answer, and its result is the answer. Before OnRequest, Qt answers as it does.
// One instance at a time.
class ShutdownSignals {
  public:
    ShutdownSignals();
    ~ShutdownSignals();
    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    // From now on every request runs the handler, once per batch of requests that arrived
    // together, those held since building included; on Windows once per end of the session.
    // The handler returns whether the program now ends (its window closed).
    void OnRequest(std::function<bool()> handler);

  private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace kelvo
