/*
 * Moves a DAC level one step within 0 to 255: Up turns 254 into 255 and leaves 255 alone.
 */
#include "level_steps.h"

#include <Qt>

#include "text_conversions.h"

namespace kelvo {

std::optional<QString> SteppedLevelText(const QString& text, int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down) return std::nullopt;
    int level = DacLevel(text);
    if (key == Qt::Key_Up && level < 255) ++level;
    if (key == Qt::Key_Down && level > 0) --level;
    return QString::number(level);
}

}  // namespace kelvo
