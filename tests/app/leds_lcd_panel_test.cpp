// The LEDs and the LCD text in the real window against a scripted board: the bytes of each
// change, and the memo's lines as it displays them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <vector>

#include "lcd_lines.h"
#include "limited_memo.h"
#include "panel_test_support.h"
#include "qstring_printer.h"
#include "table_rows.h"
#include "wait_limit.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;
using testing::Bytes;
using testing::ToBytes;

const Bytes kRegisterRead = ToBytes("PR");

// The rows the memo's own layout shows, once it has been laid out at its real width.
QStringList ShownRows(const QPlainTextEdit& memo) {
    QStringList rows;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout& layout = *block.layout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine row = layout.lineAt(i);
            rows << block.text().mid(row.textStart(), row.textLength());
        }
    }
    if (rows.last().isEmpty()) rows.removeLast();
    return rows;
}

class LedsLcdPanelTest : public testing::PanelTest {};

TEST_F(LedsLcdPanelTest, EachLedClickSendsBothLedsThenReadsTheRegisters) {
    Start();
    window->chkLED1->click();
    window->chkLED2->click();
    window->chkLED1->click();
    EXPECT_EQ(Written(), (std::vector<Bytes>{ToBytes("L0L3"), kRegisterRead, ToBytes("L0L2"),
                                             kRegisterRead, ToBytes("L1L2"), kRegisterRead}));
}

struct LcdRow {
    const char* name;
    QString text;
    const char* bytes;
};

class LcdTextTest : public LedsLcdPanelTest, public ::testing::WithParamInterface<LcdRow> {};

TEST_P(LcdTextTest, SendsTheMemosLines) {
    Start();
    window->MemoLCD->setPlainText(GetParam().text);
    EXPECT_EQ(Written(), std::vector<Bytes>{ToBytes(GetParam().bytes)});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LcdTextTest,
    ::testing::Values(LcdRow{"no_text", "", "D \n \n"}, LcdRow{"one_line", "Hi", "DHi\n \n"},
                      LcdRow{"two_lines", "Kelvo board\nLCD example",
                             "DKelvo board\nLCD example\n"},
                      LcdRow{"three_lines_one_empty", "ab\n\nc", "Dab\n\nc\n"},
                      LcdRow{"ending_with_a_line_break_as_without", "Hi\n", "DHi\n \n"},
                      LcdRow{"a_lone_line_break_is_one_empty_line", "\n", "D\n \n"},
                      LcdRow{"cyrillic_in_windows_1251", "Жж", "D\xC6\xE6\n \n"},
                      LcdRow{"no_break_space_as_typed", "a\u00A0b",
                             "Da\xA0"
                             "b\n \n"}),
    RowName<LcdRow>);

TEST_F(LedsLcdPanelTest, EveryTypedCharacterSendsTheWholeTextOnce) {
    Start();
    window->MemoLCD->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->MemoLCD, "!!");
    QTest::keyClick(window->MemoLCD, Qt::Key_Backspace);
    EXPECT_EQ(Written(), (std::vector<Bytes>{ToBytes("DKelvo board\nLCD example!\n"),
                                             ToBytes("DKelvo board\nLCD example!!\n"),
                                             ToBytes("DKelvo board\nLCD example!\n")}));
}

// A line wider than the memo goes as one line per displayed row, split where the memo wraps
// it. The text is sent while the window is still hidden, as at start-up, and compared with
// the rows the memo shows once it is on screen.
TEST_F(LedsLcdPanelTest, AWrappedLineIsSentAsTheRowsTheMemoShows) {
    Start();
    const QString text = QStringLiteral("Kelvo board LCD example\n0123456789ABCDEFGHIJ");
    window->MemoLCD->setPlainText(text);
    ASSERT_FALSE(window->isVisible());
    const QStringList sent = DisplayedLines(*window->MemoLCD);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testing::kWaitLimitMs));
    const QStringList shown = ShownRows(*window->MemoLCD);
    EXPECT_EQ(sent, shown);
    ASSERT_GE(sent.size(), 4) << "both lines wrap";
    EXPECT_EQ(sent.join(""), QString(text).remove(u'\n'));

    Bytes expected = ToBytes("D");
    for (const QString& line : sent) {
        const Bytes bytes = ToBytes(line.toStdString() + "\n");
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(Written(), std::vector<Bytes>{expected});

    // Shown, the memo's lines stay its rows.
    for (const QString& other : {QStringLiteral("a b c d e f g h i j k l m"), QString(36, u'W'),
                                 QStringLiteral("ab\n\n") + QString(20, u'i'),
                                 QStringLiteral("Kelvo\u00A0board\u00A0LCD\u00A0example")}) {
        window->MemoLCD->setPlainText(other);
        EXPECT_EQ(DisplayedLines(*window->MemoLCD), ShownRows(*window->MemoLCD))
            << other.toStdString();
    }
}

TEST_F(LedsLcdPanelTest, APasteIsCutToWhatTheMemoTakes) {
    Start();
    LimitedMemo& memo = *window->MemoLCD;
    memo.clear();
    QApplication::clipboard()->setText(QStringLiteral("0123456789\n0123456789\n0123456789"));
    if (QApplication::clipboard()->text().isEmpty()) GTEST_SKIP() << "no clipboard here";
    memo.paste();
    // 10 + 2 + 10 + 2 + 10 = 34: two more characters fit, a line break does not.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("0123456789\n0123456789\n0123456789"));
    memo.paste();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("0123456789\n0123456789\n012345678901"));
}

// Composed characters and the words of an input method arrive as committed text, not as keys.
TEST_F(LedsLcdPanelTest, TextFromAnInputMethodIsCutToWhatTheMemoTakes) {
    Start();
    LimitedMemo& memo = *window->MemoLCD;
    memo.setPlainText(QStringLiteral("0123456789\n0123456789\n"));  // 24
    memo.moveCursor(QTextCursor::End);
    journal.Clear();

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("abcdefghijklmnop"));
    QApplication::sendEvent(&memo, &commit);

    EXPECT_EQ(memo.toPlainText(), QStringLiteral("0123456789\n0123456789\nabcdefghijkl"));
    EXPECT_EQ(Written(), std::vector<Bytes>{ToBytes("D0123456789\n0123456789\nabcdefghijkl\n")});
}

// Shift+Enter breaks the line inside its paragraph; that break counts two as well, also when
// typing over a selection frees its room.
TEST_F(LedsLcdPanelTest, ALineBreakInsideAParagraphCountsTwo) {
    Start();
    LimitedMemo& memo = *window->MemoLCD;
    memo.clear();
    QTest::keyClicks(&memo, QString(16, u'a'));
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&memo, QString(20, u'b'));
    EXPECT_EQ(memo.toPlainText(), QString(16, u'a') + "\n" + QString(18, u'b'));

    memo.selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(QString(40, u'c'));
    QApplication::sendEvent(&memo, &commit);
    EXPECT_EQ(memo.toPlainText(), QString(36, u'c'));
}

}  // namespace
}  // namespace kelvo
