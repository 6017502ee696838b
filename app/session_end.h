#pragma once

namespace kelvo {

// What the program does when a Windows session ends (logging off, shutting down, restarting),
// apart from the window messages that carry it. Windows asks every top-level window of the
// program whether the session may end, then tells the windows that agreed whether it ends or
// was called off (another program refused, or the user cancelled), and may end the process as
// soon as the handler of the end has returned. So what can fail, the save of the port, runs
// when Windows asks, and a failure refuses; the goodbye to the board, which cannot be taken
// back, and the closing wait until the end is certain.

enum class SessionMessage {
    Query,      // may the session end?
    End,        // it ends
    CalledOff,  // it does not end after all
};

// How a message is answered: false or true, or whether the save that the steps asked for
// went through.
enum class SessionReply { False, True, WhetherSaved };

// The steps for one message, run in the close's own order: the goodbye, the save, the closing.
struct SessionSteps {
    bool goodbye = false;  // tell the board goodbye
    bool save = false;     // save the port, showing a failure as a close does
    bool finish = false;   // close the window for good, without the close's own steps
    SessionReply reply = SessionReply::False;

    friend bool operator==(const SessionSteps&, const SessionSteps&) = default;
};

// One session's end, once for all of the program's windows: each of them gets every message.
class SessionEnd {
  public:
    // The steps for a message. Only a sent message is the system's: a posted one, which any
    // program can make, changes nothing. closing says that a close of the window runs now
    // (its error box is open after a failed save): that close owns the window.
    SessionSteps On(SessionMessage message, bool sent, bool closing);

    // The outcome of the save that the last steps asked for, told right after it: the save
    // runs no event loop (its failure is shown once the message has been answered), so no
    // message comes between the steps and their outcome.
    void Saved(bool saved);

  private:
    enum class Stage {
        Running,   // no end under way, or the last one refused or called off
        Saved,     // the end was agreed to; waiting for it
        Finished,  // the window closed for good
    };

    Stage stage_ = Stage::Running;
};

}  // namespace kelvo
