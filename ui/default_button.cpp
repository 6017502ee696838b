/*
 * Turns Return and Enter into a click on one button of a window. SetDefaultButton attaches a
 * filter to the window, which sees a key press only after the focused control has ignored it; the
 * filter belongs to the window and goes with it.
 */
#include "default_button.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace kelvo {
namespace {

// Sees the keys that reach the window, that is those no control took.
class DefaultButtonFilter : public QObject {
  public:
    DefaultButtonFilter(QWidget& window, QAbstractButton& button)
        : QObject(&window), button_(&button) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto& key_event = *static_cast<QKeyEvent*>(event);
        const bool enter = key_event.key() == Qt::Key_Return || key_event.key() == Qt::Key_Enter;
        // Enter on the numeric keypad carries KeypadModifier, which must not count as Shift, Ctrl
        // or Alt.
        const Qt::KeyboardModifiers modifiers =
            key_event.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        if (!enter || modifiers != Qt::NoModifier || !button_ || !button_->isEnabled()) {
            return false;
        }
        button_->click();
        return true;
    }

  private:
    // Turns null when the button is deleted first.
    QPointer<QAbstractButton> button_;
};

}  // namespace

void SetDefaultButton(QWidget& window, QAbstractButton& button) {
    if (auto* push_button = qobject_cast<QPushButton*>(&button)) push_button->setDefault(true);
    new DefaultButtonFilter(window, button);
}

}  // namespace kelvo
