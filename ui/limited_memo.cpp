#include "limited_memo.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include "lcd_text_limit.h"

namespace kelvo {
namespace {

// QTextCursor::selectedText() marks a line break with the paragraph separator, and one made
// with Shift+Enter inside a paragraph with the line separator.
bool IsLineBreak(QChar c) {
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// What a key would type into the memo: a line break for Enter, its printable text otherwise,
// nothing for keys that edit or move instead.
QString TypedText(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return QStringLiteral("\n");
    const QString text = event.text();
    for (const QChar c : text) {
        if (!c.isPrint()) return {};
    }
    return text;
}

}  // namespace

int WindowsTextLength(QStringView text) {
    int length = 0;
    for (const QChar c : text) length += IsLineBreak(c) ? kLcdLineBreakLength : 1;
    return length;
}

QString FittingPart(QStringView insertion, int room) {
    qsizetype end = 0;
    int used = 0;
    while (end < insertion.size()) {
        const qsizetype step = insertion[end].isHighSurrogate() ? 2 : 1;
        const int cost = WindowsTextLength(insertion.mid(end, step));
        if (used + cost > room) break;
        used += cost;
        end += step;
    }
    return insertion.left(end).toString();
}

LimitedMemo::LimitedMemo(int limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {}

int LimitedMemo::Room() const {
    return limit_ - WindowsTextLength(toPlainText()) +
           WindowsTextLength(textCursor().selectedText());
}

void LimitedMemo::keyPressEvent(QKeyEvent* event) {
    const QString typed = TypedText(*event);
    if (!typed.isEmpty() && !isReadOnly() && WindowsTextLength(typed) > Room()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedMemo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    insertPlainText(FittingPart(text, Room()));
}

// Composed characters and an input method's words come as committed text, not as keys.
void LimitedMemo::inputMethodEvent(QInputMethodEvent* event) {
    const QString fits = FittingPart(event->commitString(), Room());
    if (isReadOnly() || fits == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

}  // namespace kelvo
