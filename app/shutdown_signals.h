#pragma once

#include <memory>

namespace kelvo {

class TfrmMain;

// The requests to end the program that come from outside it. On POSIX: SIGTERM (the desktop
// session ends), SIGHUP (its terminal closes) and SIGINT (Ctrl+C). Each one becomes a close of
// the window from the event loop, never from inside a signal handler, so the program closes
// the normal way. Requests are caught from the moment this is built, so one made during
// start-up waits for the window; a signal the program was started with ignored (nohup) stays
// ignored, and each signal's previous action comes back when this goes away. SIGXFSZ is
// ignored meanwhile: a file past the size allowed is then a write error, which the recording
// reports, rather than the end of the program.
// On Windows: the end of the session (logging off, shutting down, restarting), which Windows
// announces to every window of the program and which must be answered at once: the window
// runs the close's steps as session_end.h decides, the save when Windows asks, the goodbye
// and the closing when the session ends. Before OnRequest, Qt answers as it does.
// One instance at a time.
class ShutdownSignals {
  public:
    ShutdownSignals();
    ~ShutdownSignals();
    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    // From now on the requests end the program through this window; on POSIX one close per
    // batch of requests that arrived together, those held since building included.
    void OnRequest(TfrmMain& window);

  private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace kelvo
