#pragma once

#include <QStringList>

class QFont;
class QPlainTextEdit;
class QTextOption;

namespace kelvo {

// The lines of a text as a memo whose text is width pixels wide displays them: a line that
// wraps gives one line per displayed row, split where the layout wraps it (spaces at a wrap
// stay at the end of the upper row); an empty last line (a text that ends with a line break,
// or no text at all) is not a line.
QStringList DisplayedLines(const QString& text, const QFont& font, const QTextOption& option,
                           qreal width);

// The displayed lines of a memo without scroll bars at its own size, font and wrap mode. This
// holds also for a memo that was never shown, whose own layout has not met its real width yet.
QStringList DisplayedLines(const QPlainTextEdit& memo);

}  // namespace kelvo
