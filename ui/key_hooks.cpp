/*
 * Runs a control's key handlers before the control itself gets the key. HookKeys attaches a filter
 * that the control owns; for a key press it calls key_down, then passes the character from
 * FilteredCharacter to key_press. A true result from the filter keeps the key from the control,
 * false lets it through.
 */
#include "key_hooks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace kelvo {
namespace {

class KeyHook : public QObject {
  public:
    KeyHook(QWidget& control, KeyHandlers handlers)
        : QObject(&control), handlers_(std::move(handlers)) {
        control.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || resending_) return false;
        auto& key_event = *static_cast<QKeyEvent*>(event);
        if (handlers_.key_down) {
            // A copy: setting it to 0 drops the key, any other code leaves the event as it was.
            int key = key_event.key();
            if (!handlers_.key_down(key, key_event.modifiers()) || key == 0) return true;
        }
        const std::optional<QChar> typed = FilteredCharacter(key_event.key(), key_event.text());
        if (!handlers_.key_press || !typed) return false;
        QChar character = *typed;
        if (!handlers_.key_press(character) || character.isNull()) return true;
        if (character == *typed) return false;
        // The handler typed another character: the control gets that key instead.
        QKeyEvent replacement(QEvent::KeyPress, key_event.key(), key_event.modifiers(),
                              QString(character), key_event.isAutoRepeat());
        // sendEvent comes back through this filter; without the flag the handlers would run again
        // for the replacement.
        resending_ = true;
        QCoreApplication::sendEvent(watched, &replacement);
        resending_ = false;
        return true;
    }

  private:
    KeyHandlers handlers_;
    bool resending_ = false;
};

}  // namespace

std::optional<QChar> FilteredCharacter(int key, const QString& text) {
    switch (key) {
        // Qt gives some of these keys a text, such as a tab, so the test for empty text would let
        // them pass.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
            return std::nullopt;
        default:
            break;
    }
    if (key == Qt::Key_Backspace) return QChar(8);
    if (text.isEmpty()) return std::nullopt;
    return text.front();
}

void HookKeys(QWidget& control, KeyHandlers handlers) {
    new KeyHook(control, std::move(handlers));
}

}  // namespace kelvo
