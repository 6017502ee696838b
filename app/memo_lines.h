#pragma once

#include <QString>

namespace kelvo {

// Line operations on a memo's text, whose lines are separated by line breaks only.

// Adds the line and a line break at the end; a text that does not end with a line break gets
// one first.
QString AppendLine(const QString& text, const QString& line);

// Replaces the characters of line index (counted from 0) up to the next line break or the
// end of the text. A line that does not exist leaves the text as it is.
QString ReplaceLine(const QString& text, int index, const QString& line);

}  // namespace kelvo
