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
// scroll bars nor viewport margins.
QStringList DisplayedLines(const QPlainTextEdit& memo) {
    const QTextDocument& document = *memo.document();
    const qreal width = memo.contentsRect().width() - 2 * document.documentMargin();
    return DisplayedLines(memo.toPlainText(), document.defaultFont(), document.defaultTextOption(),
                          width);
}

}  // namespace kelvo
