#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <functional>
#include <memory>
#include <utility>

#include "shutdown_signals.h"

// Windows announces the end of the session to every top-level window of the program:
// WM_QUERYENDSESSION asks whether it may end, WM_ENDSESSION then says whether it does, and the
// process may be ended as soon as the program has answered. So the window is closed (the board
// told, the port saved) before the first answer, and that answer says whether it closed. Qt's
// own handling is kept out: it leaves the closing to the event loop after WM_ENDSESSION, when
// the process may already be gone.
//
// No console events: kelvo-demo is a windowed program, which has no console even when started
// from one, so Ctrl+C in that console or closing it never reaches the program. Attaching to the
// console would let a Ctrl+C meant for the next command at the prompt close the window.

namespace kelvo {
namespace {

class SessionEndFilter final : public QAbstractNativeEventFilter {
  public:
    explicit SessionEndFilter(std::function<bool()> handler) : handler_(std::move(handler)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        // Only the window procedure's messages carry an answer.
        if (type != "windows_generic_MSG") return false;
        const MSG& msg = *static_cast<const MSG*>(message);
        switch (msg.message) {
            case WM_QUERYENDSESSION:
                if (stage_ == Stage::Waiting) Close();
                *result = stage_ == Stage::Closed ? TRUE : FALSE;
                return true;
            case WM_ENDSESSION:
                if (msg.wParam == FALSE) {
                    // Called off: a later end of the session asks again.
                    if (stage_ == Stage::Refused) stage_ = Stage::Waiting;
                } else if (stage_ == Stage::Waiting) {
                    // Ended without being asked first: the last chance to close.
                    Close();
                }
                *result = 0;
                return true;
            default:
                return false;
        }
    }

  private:
    // Where one end of the session stands. Every window of the program is asked, and the close
    // runs once for all of them; a window asked while the close still runs (its error box is
    // open) is told no.
    enum class Stage { Waiting, Closing, Refused, Closed };

    void Close() {
        stage_ = Stage::Closing;
        stage_ = handler_() ? Stage::Closed : Stage::Refused;
    }

    std::function<bool()> handler_;
    Stage stage_ = Stage::Waiting;
};

}  // namespace

struct ShutdownSignals::Watch {
    std::unique_ptr<SessionEndFilter> filter;
};

ShutdownSignals::ShutdownSignals() : watch_(std::make_unique<Watch>()) {}

// The filter takes itself out of the application when it goes.
ShutdownSignals::~ShutdownSignals() = default;

void ShutdownSignals::OnRequest(std::function<bool()> handler) {
    watch_->filter = std::make_unique<SessionEndFilter>(std::move(handler));
    QCoreApplication::instance()->installNativeEventFilter(watch_->filter.get());
}

}  // namespace kelvo
