/*
 * Edits a memo's text on a copy, leaving the caller's string as it was.
 */
#include "memo_lines.h"

namespace kelvo {

QString AppendLine(const QString& text, const QString& line) {
    QString result = text;
    if (!result.isEmpty() && !result.endsWith(u'\n')) result += u'\n';
    return result + line + u'\n';
}

QString ReplaceLine(const QString& text, int index, const QString& line) {
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype end = text.indexOf(u'\n', start);
        // Too few line breaks: index 2 in "a\nb" ends here, while index 1 in "a\n" fills the empty
        // last line.
        if (end < 0) return text;
        start = end + 1;
    }
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    QString result = text;
    return result.replace(start, end - start, line);
}

}  // namespace kelvo
