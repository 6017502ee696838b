#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <memory>

#include "error_display.h"
#include "main_window.h"
#include "session_end.h"
#include "shutdown_signals.h"

// Windows announces the end of the session to every top-level window of the program:
// WM_QUERYENDSESSION asks whether it may end, WM_ENDSESSION then says whether it does, and the
// process may be ended as soon as the handler of WM_ENDSESSION(TRUE) has returned. SessionEnd
// decides; here the messages are told apart and its steps run before the answer. Qt's own
// handling is kept out: it leaves the closing to the event loop after WM_ENDSESSION, when the
// process may already be gone, and it quits on a WM_ENDSESSION that anyone posts.
//
// Only a sent message is the system's; any program can post these two to the window. Qt's
// dispatcher shows the filter a posted message as it takes it from the queue, with no place
// for an answer (result is null), and a sent one from the window procedure, with one. That
// alone is not enough: a posted message that another message loop dispatches (a native
// dialog's) reaches the window procedure too. InSendMessageEx tells those apart: it says that
// no other thread sent the message. The messages from Windows always come from another
// process (under Wine, wineboot's with ISMEX_CALLBACK, another program's SendMessage with
// ISMEX_SEND, a posted one dispatched with ISMEX_NOSEND). A posted message is swallowed
// unanswered, so Qt does not act on it either.
//
// No console events: kelvo-demo is a windowed program, which has no console even when started
// from one, so Ctrl+C in that console or closing it never reaches the program. Attaching to the
// console would let a Ctrl+C meant for the next command at the prompt close the window.

namespace kelvo {
namespace {

class SessionEndFilter final : public QAbstractNativeEventFilter {
  public:
    explicit SessionEndFilter(TfrmMain& window) : window_(window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG") return false;
        const MSG& msg = *static_cast<const MSG*>(message);
        SessionMessage session_message = SessionMessage::Query;
        switch (msg.message) {
            case WM_QUERYENDSESSION:
                break;
            case WM_ENDSESSION:
                session_message =
                    msg.wParam != FALSE ? SessionMessage::End : SessionMessage::CalledOff;
                break;
            default:
                return false;
        }
        const bool sent = result != nullptr && InSendMessageEx(nullptr) != ISMEX_NOSEND;
        const SessionSteps steps = session_.On(session_message, sent, window_.Closing());
        bool saved = false;
        if (steps.goodbye) RunHandler([this] { window_.SendQuit(); });
        if (steps.save) {
            saved = window_.SaveForSessionEnd();
            session_.Saved(saved);
        }
        if (steps.finish) window_.FinishForSessionEnd();
        if (result != nullptr) *result = Answer(steps.reply, saved);
        return true;
    }

  private:
    static qintptr Answer(SessionReply reply, bool saved) {
        switch (reply) {
            case SessionReply::True:
                return TRUE;
            case SessionReply::WhetherSaved:
                return saved ? TRUE : FALSE;
            case SessionReply::False:
                break;
        }
        return FALSE;
    }

    TfrmMain& window_;
    SessionEnd session_;
};

}  // namespace

struct ShutdownSignals::Watch {
    std::unique_ptr<SessionEndFilter> filter;
};

ShutdownSignals::ShutdownSignals() : watch_(std::make_unique<Watch>()) {}

// The filter takes itself out of the application when it goes.
ShutdownSignals::~ShutdownSignals() = default;

void ShutdownSignals::OnRequest(TfrmMain& window) {
    watch_->filter = std::make_unique<SessionEndFilter>(window);
    QCoreApplication::instance()->installNativeEventFilter(watch_->filter.get());
}

}  // namespace kelvo
