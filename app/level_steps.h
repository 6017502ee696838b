#pragma once

#include <QString>
#include <optional>

namespace kelvo {

// What a key pressed in a DAC level field writes into it. The up arrow raises the level (the
// field's low byte, 0 when the field is empty) by one and the down arrow lowers it, never
// beyond 255 or 0; either writes the level in plain decimal, also when it stays at a limit.
// Other keys write nothing and leave the text unread, so that a text that is no integer can
// still be corrected from the keyboard. An arrow on such a text raises the integer
// conversion error.
std::optional<QString> SteppedLevelText(const QString& text, int key);

}  // namespace kelvo
