// The main window's decisions that need no window: texts of the error box and the status memo,
// the port list's selection, the polling plan, and the saved port in a real settings file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "config_home.h"
#include "connection_status.h"
#include "error_display.h"
#include "memo_lines.h"
#include "polling.h"
#include "qstring_printer.h"
#include "settings.h"
#include "table_rows.h"
#include "text_conversions.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

struct ErrorTextRow {
    const char* name;
    QString message;
    QString shown;
};

class ErrorBoxTextTest : public ::testing::TestWithParam<ErrorTextRow> {};

// The rule turns on the last character alone: a full stop is added only when its code is greater
// than that of "." (0x2E). Letters, digits and Cyrillic qualify; a text already ending in a full
// stop does not, so it is never doubled.
TEST_P(ErrorBoxTextTest, AddsAFullStopAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

// Slash (0x2F) sits just above the full stop and gets one; comma (0x2C), quote (0x27), "!" (0x21)
// and blank (0x20) sit below and do not. An empty message has no last character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    ::testing::Values(
        ErrorTextRow{"ends_in_letter", "'a' is not a valid integer value",
                     "'a' is not a valid integer value."},
        ErrorTextRow{"ends_in_quote", "Invalid data type for 'Port'",
                     "Invalid data type for 'Port'"},
        ErrorTextRow{"ends_in_digit", "code 7", "code 7."},
        ErrorTextRow{"ends_in_cyrillic", QStringLiteral("ошибка"), QStringLiteral("ошибка.")},
        ErrorTextRow{"ends_in_full_stop", "Done.", "Done."},
        ErrorTextRow{"ends_in_slash", "path/", "path/."}, ErrorTextRow{"ends_in_comma", "a,", "a,"},
        ErrorTextRow{"ends_in_blank", "a ", "a "},
        ErrorTextRow{"ends_in_exclamation", "stop!", "stop!"}, ErrorTextRow{"empty", "", ""}),
    RowName<ErrorTextRow>);

struct LineRow {
    const char* name;
    QString before;
    QString after;
};

class ReplaceLineTest : public ::testing::TestWithParam<LineRow> {};

// Lines count from 0, so index 1 is the second line. Only the text between the breaks is
// exchanged; the breaks themselves stay.
TEST_P(ReplaceLineTest, ReplacesLineOneUpToTheNextLineBreak) {
    EXPECT_EQ(ReplaceLine(GetParam().before, 1, "new"), GetParam().after);
}

// "a\n" already has a second line, an empty one, and so becomes "a\nnew". "a" has no second line,
// and the replacement must not create one.
INSTANTIATE_TEST_SUITE_P(Texts, ReplaceLineTest,
                         ::testing::Values(LineRow{"middle_line", "a\nb\nc", "a\nnew\nc"},
                                           LineRow{"last_line_without_break", "a\nb", "a\nnew"},
                                           LineRow{"empty_last_line", "a\n", "a\nnew"},
                                           LineRow{"empty_line_before_break", "\n\n", "\nnew\n"},
                                           LineRow{"missing_line_left_alone", "a", "a"}),
                         RowName<LineRow>);

// The new line always starts on a line of its own: "a" is first closed with a break, but a text
// that is empty or already ends in a break gets no extra one.
TEST(AppendLine, AddsTheLineAndALineBreak) {
    EXPECT_EQ(AppendLine("", ""), "\n");
    EXPECT_EQ(AppendLine("\n", "x"), "\nx\n");
    EXPECT_EQ(AppendLine("a", "x"), "a\nx\n");
}

TEST(ConnectionStatusDisplay, ConnectedShowsExactlyTwoLinesInBlue) {
    const StatusDisplay shown = ConnectionStatusDisplay(true, "KV-M board", "16 MHz");
    EXPECT_EQ(shown.text, "KV-M board\nXTAL: 16 MHz");
    EXPECT_EQ(shown.colour, QColor(0, 0, 255));
}

// A board that sends nothing still counts as connected: the break and the "XTAL: " label stay, so
// the layout does not depend on the replies.
TEST(ConnectionStatusDisplay, ConnectedWithSilentBoardShowsEmptyTexts) {
    EXPECT_EQ(ConnectionStatusDisplay(true, "", "").text, "\nXTAL: ");
}

// Identity and crystal are passed in non-empty to prove that neither leaks into the text when
// there is no connection.
TEST(ConnectionStatusDisplay, NotConnectedPutsTheMessageOnTheSecondLineInRed) {
    const StatusDisplay shown = ConnectionStatusDisplay(false, "ignored", "ignored");
    EXPECT_EQ(shown.text, QStringLiteral("\nПлата не подключена\n"));
    EXPECT_EQ(shown.colour, QColor(255, 0, 0));
}

// Differs from the not-connected display only by the missing leading break, so the memo's text
// tells the two states apart.
TEST(NoBoardDisplay, PutsTheMessageOnTheFirstLineInRed) {
    EXPECT_EQ(NoBoardDisplay().text, QStringLiteral("Плата не подключена\n"));
    EXPECT_EQ(NoBoardDisplay().colour, QColor(255, 0, 0));
}

struct PortIndexRow {
    const char* name;
    QString port_name;
    int index;
};

class PortListIndexTest : public ::testing::TestWithParam<PortIndexRow> {};

// The index counts from 0, and -1 means no entry, which a Qt combo box takes as no selection.
TEST_P(PortListIndexTest, FindsTheEntryInAnyLetterCase) {
    const QStringList entries{"COM1", "COM3", "COM7"};
    EXPECT_EQ(PortListIndex(entries, GetParam().port_name), GetParam().index);
}

// Names must match whole: "COM10" is not taken for its prefix "COM1", and the trailing blank in
// "COM3 " is not trimmed away.
INSTANTIATE_TEST_SUITE_P(
    Names, PortListIndexTest,
    ::testing::Values(PortIndexRow{"same_case", "COM3", 1}, PortIndexRow{"lower_case", "com3", 1},
                      PortIndexRow{"mixed_case", "cOm7", 2}, PortIndexRow{"not_listed", "COM2", -1},
                      PortIndexRow{"outside_the_range", "COM10", -1}, PortIndexRow{"empty", "", -1},
                      PortIndexRow{"with_blank", "COM3 ", -1}),
    RowName<PortIndexRow>);

struct PeriodRow {
    const char* name;
    QString text;
    // First whether to poll at all, then the interval in milliseconds.
    PollingPlan plan;
};

class PollingForPeriodTest : public ::testing::TestWithParam<PeriodRow> {};

TEST_P(PollingForPeriodTest, PollsNoMoreOftenThanEvery100Ms) {
    EXPECT_EQ(PollingForPeriod(GetParam().text), GetParam().plan);
}

// Numbers under 100, zero and negatives included, are raised to 100 and keep polling on; only an
// empty text turns it off, still with an interval of 100. Both hex forms give 3*256 + 14*16 + 8 =
// 1000. The largest row is the top of a signed 32-bit integer.
INSTANTIATE_TEST_SUITE_P(Texts, PollingForPeriodTest,
                         ::testing::Values(PeriodRow{"default", "1000", {true, 1000}},
                                           PeriodRow{"just_below_the_minimum", "99", {true, 100}},
                                           PeriodRow{"minimum", "100", {true, 100}},
                                           PeriodRow{"zero", "0", {true, 100}},
                                           PeriodRow{"negative", "-5", {true, 100}},
                                           PeriodRow{"empty_switches_off", "", {false, 100}},
                                           PeriodRow{"dollar_hex", "$3E8", {true, 1000}},
                                           PeriodRow{"0x_hex", "0x3E8", {true, 1000}},
                                           PeriodRow{"largest", "2147483647", {true, 2147483647}}),
                         RowName<PeriodRow>);

TEST(PollingForPeriod, RaisesTheIntegerConversionError) {
    // Blanks are not trimmed, and 2147483648 is one past the largest signed 32-bit value, so it
    // must be refused rather than wrap to a negative period.
    for (const QString& text :
         {QString("a"), QString("1.5"), QString("10 "), QString("-"), QString("2147483648")}) {
        SCOPED_TRACE(text.toStdString());
        try {
            PollingForPeriod(text);
            // Reached only if the call returned; without it a conversion that raised nothing would
            // pass unnoticed.
            ADD_FAILURE() << "converted";
        } catch (const ConversionError& error) {
            // The message carries no full stop here; ErrorBoxText adds one, since the text ends in
            // a letter.
            EXPECT_EQ(error.Message(), "'" + text + "' is not a valid integer value");
        }
    }
}

// The saved port, read from and written to a real settings file under a throw-away home.
class PortSettingTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so each one starts with its own home.
    testing::ProgramHome home;
};

TEST_F(PortSettingTest, FirstReadCreatesTheSettingsWithoutAValue) {
    // Without this check, a file left there beforehand would make the later existence check prove
    // nothing.
    ASSERT_FALSE(std::filesystem::exists(testing::SettingsFile(home)));
    EXPECT_EQ(ReadPortSetting(), "");
    EXPECT_TRUE(std::filesystem::exists(testing::SettingsFile(home)));
    EXPECT_EQ(testing::ReadSettings(home), "");
}

TEST_F(PortSettingTest, WrittenPortReadsBack) {
    // The order matters: the empty name follows "com3", so a write that skipped empty names would
    // read back the old value. The two spellings of COM3 show that letter case is kept.
    for (const QString& name : {QString("COM3"), QString("com3"), QString(""), QString("/dev/x")}) {
        WritePortSetting(name);
        EXPECT_EQ(ReadPortSetting(), name);
    }
}

// Only the user's own settings count: a system-wide file must not stand in for a missing value.
TEST_F(PortSettingTest, ASystemWideValueIsNotTheUsers) {
    const std::filesystem::path system = home.Root() / "system";
    std::filesystem::create_directories(system / "_KV-Tools");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the setting is read.
    std::ofstream(system / "_KV-Tools" / "KelvoM.conf") << "[General]\nPort=COM5\n";
    qputenv("XDG_CONFIG_DIRS", system.string().c_str());
    EXPECT_EQ(ReadPortSetting(), "");
    // The environment belongs to the whole process, so the variable must not outlive this test.
    qunsetenv("XDG_CONFIG_DIRS");
}

// A saved empty name leaves a key with no value, whereas a first read leaves an empty file; both
// read back as "".
TEST_F(PortSettingTest, EmptyNameIsSavedAsAnEmptyText) {
    WritePortSetting("");
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=\n");
}

struct StoredRow {
    const char* name;
    std::string file;
    std::optional<QString> port;  // nothing: the value is not a text
};

class StoredPortTest : public ::testing::TestWithParam<StoredRow> {
  protected:
    testing::ProgramHome home;
};

TEST_P(StoredPortTest, ReadsTextsOnly) {
    testing::WriteSettings(home, GetParam().file);
    if (GetParam().port) {
        EXPECT_EQ(ReadPortSetting(), *GetParam().port);
        // Rows with a text end here, since below this point a read that succeeds counts as a
        // failure.
        return;
    }
    try {
        ReadPortSetting();
        ADD_FAILURE() << "read a value that is not a text";
    } catch (const SettingsError& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Port'");
    }
}

// An unquoted comma makes Qt read a list, and the other refused rows hold typed values, while a
// bare 42 is still text. The doubled backslash in "cut_at_nul" puts \0 into the file, which
// decodes to a NUL character where the name ends.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredPortTest,
    ::testing::Values(
        StoredRow{"port", "[General]\nPort=COM3\n", QString("COM3")},
        StoredRow{"lower_case_kept", "[General]\nPort=com3\n", QString("com3")},
        StoredRow{"empty_value", "[General]\nPort=\n", QString("")},
        StoredRow{"no_value", "[General]\nOther=1\n", QString("")},
        StoredRow{"empty_file", "", QString("")},
        StoredRow{"number_is_text", "[General]\nPort=42\n", QString("42")},
        StoredRow{"quoted_text", "[General]\nPort=\"COM4\"\n", QString("COM4")},
        StoredRow{"cut_at_nul", "[General]\nPort=COM5\\0junk\n", QString("COM5")},
        StoredRow{"variables_taken_literally", "[General]\nPort=$HOME%TEMP%\n",
                  QString("$HOME%TEMP%")},
        StoredRow{"escaped_text", "[General]\nPort=@String(@COM3)\n", QString("@COM3")},
        StoredRow{"number", "[General]\nPort=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n", std::nullopt},
        StoredRow{"list", "[General]\nPort=a, b\n", std::nullopt},
        StoredRow{"byte_array", "[General]\nPort=@ByteArray(COM3)\n", std::nullopt},
        StoredRow{"rectangle", "[General]\nPort=@Rect(1 2 3 4)\n", std::nullopt}),
    RowName<StoredRow>);

TEST_F(PortSettingTest, AWriteThatCannotReachTheFileFails) {
    // A folder where the file belongs cannot be replaced, not even by root.
    std::filesystem::create_directories(testing::SettingsFile(home));
    try {
        WritePortSetting("COM3");
        ADD_FAILURE() << "the write succeeded";
    } catch (const SettingsError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'Port'");
    }
}

// A malformed line leaves Qt's settings status at FormatError, which would hide the failed
// write behind it. Only another user can be refused a write (root is not), so the write runs in
// a child process that has become nobody.
TEST_F(PortSettingTest, AMalformedFileThatCannotBeWrittenStillFails) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to run the write as another user";
    testing::WriteSettings(home, "[General]\nPort=COM3\n[broken\n");
    // Others may enter and read the home's root folder but not write to it.
    std::filesystem::permissions(home.Root(), std::filesystem::perms(0755));
    const pid_t child = fork();
    // Stops on -1, which waitpid would otherwise take as any child.
    ASSERT_GE(child, 0);
    // The child must leave through _exit on its paths: returning would run the rest of the test
    // program twice and destroy the home the parent still uses.
    if (child == 0) {
        // The group goes first, because a process that has given up root may no longer change it.
        // Exit code 3 marks a failed switch, 1 a write that returned, 2 a different message and 0
        // the expected error.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        try {
            WritePortSetting("COM4");
            _exit(1);
        } catch (const SettingsError& error) {
            _exit(std::string(error.what()) == "Failed to set data for 'Port'" ? 0 : 2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit, not when a signal ended the child.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the failed write passed for a success";
}

// Reading is lenient where writing is strict: the same folder in the file's place makes
// WritePortSetting throw, but here it looks like no saved port.
TEST_F(PortSettingTest, SettingsThatCannotBeReadGiveAnEmptyName) {
    std::filesystem::create_directories(testing::SettingsFile(home));
    EXPECT_EQ(ReadPortSetting(), "");
}

}  // namespace
}  // namespace kelvo
