#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kelvo {

// The character a key types in the sense of a character filter: the first character of the
// key's text, or character 8 for Backspace; nothing for keys that move the focus or press the
// default button (Tab, Enter), for Delete, and for keys that type nothing.
std::optional<QChar> FilteredCharacter(int key, const QString& text);

// Handlers of the keys pressed in one control, run before the control sees the key. Each
// returns false when it failed; the key is then dropped.
struct KeyHandlers {
    // Every key, with its key code, which the handler may set to 0 to drop the key.
    std::function<bool(int& key, Qt::KeyboardModifiers modifiers)> key_down;
    // Every typed character (see FilteredCharacter), which the handler may replace or set to
    // the NUL character to drop it.
    std::function<bool(QChar& character)> key_press;
};

// Runs the handlers for every key pressed in control, key_down first, for as long as control
// lives.
void HookKeys(QWidget& control, KeyHandlers handlers);

}  // namespace kelvo
