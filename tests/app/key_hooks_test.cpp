// Key handlers hooked in front of a line edit, driven with real key events.

#include "key_hooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "qstring_printer.h"
#include "table_rows.h"
#include "wait_limit.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

// Drives a line edit in a real window with key events and checks two hooked handlers: the first
// gets the key code, the second the typed character, which it may replace or drop. The fixture
// shows and activates the window and gives the edit the focus; each test then hooks its own
// handlers and sends keys. The table at the end calls FilteredCharacter directly, without a
// window, to fix which keys reach the character handler at all.
class KeyHooksTest : public ::testing::Test {
  protected:
    KeyHooksTest() {
        edit.setGeometry(0, 0, 100, 20);
        next.setGeometry(0, 30, 100, 20);
        window.show();
        QApplication::setActiveWindow(&window);
        // Kept instead of asserted here, because a fatal gtest assertion cannot be used in a
        // constructor; each test asserts it first.
        active = QTest::qWaitForWindowActive(&window, testing::kWaitLimitMs);
        edit.setFocus();
    }

    // Declared before its child edits, so that they are destroyed first and detach themselves; in
    // the other order the window would delete members it does not own.
    QWidget window;
    QLineEdit edit{&window};
    QLineEdit next{&window};
    bool active = false;
};

// Digits pass, a point or comma becomes a comma, anything else is dropped.
bool CommaFilter(QChar& c) {
    // Backspace arrives here as character 8 and must pass, or it would no longer delete.
    if (c == u'.' || c == u',') {
        c = u',';
    } else if (!c.isDigit() && c != QChar(8)) {
        c = QChar(0);
    }
    return true;
}

TEST_F(KeyHooksTest, TheKeyPressHandlerReplacesOrDropsTypedCharacters) {
    ASSERT_TRUE(active);
    HookKeys(edit, {nullptr, CommaFilter});
    // The point becomes a comma, while the letter, the minus and the space are dropped: "1.5a-, 2"
    // leaves "1,5,2".
    QTest::keyClicks(&edit, "1.5a-, 2");
    EXPECT_EQ(edit.text(), "1,5,2");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "1,5,");
}

TEST_F(KeyHooksTest, KeysThatTypeNothingPassUnfiltered) {
    ASSERT_TRUE(active);
    int filtered = 0;
    // This filter would swallow whatever reached it, so a key that still works has bypassed it.
    HookKeys(edit, {nullptr, [&](QChar& c) {
                        ++filtered;
                        c = QChar(0);
                        return true;
                    }});
    edit.setText("abc");
    QTest::keyClick(&edit, Qt::Key_Left);
    // setText leaves the cursor at the end; after Left it stands before "c", which Delete removes.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "ab");
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &next);
    EXPECT_EQ(filtered, 0);
}

TEST_F(KeyHooksTest, KeyDownSeesEveryKeyFirstAndItsFailureDropsTheKey) {
    ASSERT_TRUE(active);
    QList<int> keys;
    bool fail = false;
    HookKeys(edit, {[&](int& key, Qt::KeyboardModifiers) {
                        keys << key;
                        return !fail;
                    },
                    [&](QChar& c) {
                        // Negated to tell characters from key codes in the one list, which thus
                        // also records the order of the calls.
                        keys << -c.unicode();
                        return true;
                    }});
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_7);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Up, Qt::Key_7, -'7'}));
    EXPECT_EQ(edit.text(), "7");
    fail = true;
    QTest::keyClick(&edit, Qt::Key_8);
    EXPECT_EQ(edit.text(), "7");
}

struct CharacterRow {
    const char* name;
    int key;
    QString text;
    std::optional<QChar> typed;
};

class FilteredCharacterTest : public ::testing::TestWithParam<CharacterRow> {};

TEST_P(FilteredCharacterTest, IsWhatACharacterFilterSees) {
    EXPECT_EQ(FilteredCharacter(GetParam().key, GetParam().text), GetParam().typed);
}

// Having text is not what decides: Tab, Enter and Delete carry some and give nothing, while
// Backspace gives character 8 even without any.
INSTANTIATE_TEST_SUITE_P(
    Keys, FilteredCharacterTest,
    ::testing::Values(CharacterRow{"digit", Qt::Key_5, "5", QChar(u'5')},
                      CharacterRow{"cyrillic", Qt::Key_A, QStringLiteral("ф"), QChar(u'ф')},
                      CharacterRow{"backspace", Qt::Key_Backspace, "\b", QChar(8)},
                      CharacterRow{"backspace_without_text", Qt::Key_Backspace, "", QChar(8)},
                      CharacterRow{"ctrl_v", Qt::Key_V, "\x16", QChar(0x16)},
                      CharacterRow{"tab", Qt::Key_Tab, "\t", std::nullopt},
                      CharacterRow{"enter", Qt::Key_Return, "\r", std::nullopt},
                      CharacterRow{"delete", Qt::Key_Delete, "\x7f", std::nullopt},
                      CharacterRow{"arrow", Qt::Key_Up, "", std::nullopt}),
    RowName<CharacterRow>);

}  // namespace
}  // namespace kelvo
