#include "lcd_lines.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace kelvo {

QStringList DisplayedLines(const QString& text, const QFont& font, const QTextOption& option,
                           qreal width) {
    QStringList paragraphs = text.split(u'\n');
    if (paragraphs.last().isEmpty()) paragraphs.removeLast();

    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        // An empty paragraph still gets its one row.
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(width);
            lines << paragraph.mid(row.textStart(), row.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

// The memo's document is laid out at the width of its viewport, less the document's margin on
// either side. The viewport fills the memo inside its frame, since the memo has neither
// scroll bars nor viewport margins. The text is the document's own: toPlainText() would turn
// a no-break space into a plain one, which wraps where the memo does not and goes to the
// board as another byte.
QStringList DisplayedLines(const QPlainTextEdit& memo) {
    const QTextDocument& document = *memo.document();
    const qreal width = memo.contentsRect().width() - 2 * document.documentMargin();
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return DisplayedLines(text, document.defaultFont(), document.defaultTextOption(), width);
}

}  // namespace kelvo
