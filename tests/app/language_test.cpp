// Choosing the program's language: the system's user-interface languages, the "--lang" option,
// the saved choice in a real settings file, and what the start puts in force.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <string>

#include "language.h"
#include "qstring_printer.h"
#include "settings.h"
#include "start_language.h"
#include "table_rows.h"
#include "translators.h"
#include "typed_input.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

// Checks how the program's language is decided, from the single rules up to a whole start: an
// option for this run comes before the saved choice, and the saved choice before the system's
// languages. The rules are tested as plain functions over tables of rows, the saved choice through
// a real settings file, and StartInLanguage with all of them together. The language in force
// belongs to the whole process, so the tests that start in a language put Russian back at the end.
struct SystemRow {
    const char* name;
    QStringList ui_languages;
    Language language;
};

class SystemLanguageTest : public ::testing::TestWithParam<SystemRow> {};

// The list is searched in order, and only its first entry of ours counts: {"de", "ru", "en"} gives
// Russian. "C", "POSIX" and an empty name count as no language, so {"C"} gives Russian but {"C",
// "de"} English. Names are compared as whole language codes: "rux" is not "ru" but some other
// language, hence English.
TEST_P(SystemLanguageTest, IsTheFirstOfOursElseEnglishForAnyLanguageAndRussianForNone) {
    EXPECT_EQ(SystemLanguage(GetParam().ui_languages), GetParam().language);
}

// As QLocale::uiLanguages() lists them on Linux (from LANGUAGE, else the messages locale) and
// on Windows (the display languages).
INSTANTIATE_TEST_SUITE_P(
    Systems, SystemLanguageTest,
    ::testing::Values(SystemRow{"russian", {"ru-RU", "ru"}, Language::Russian},
                      SystemRow{"english", {"en-US", "en"}, Language::English},
                      SystemRow{"british_english", {"en-GB", "en"}, Language::English},
                      SystemRow{"c_locale", {"C"}, Language::Russian},
                      SystemRow{"c_locale_with_codeset", {"C.UTF-8"}, Language::Russian},
                      SystemRow{"posix_locale", {"POSIX"}, Language::Russian},
                      SystemRow{"no_language", {}, Language::Russian},
                      SystemRow{"empty_name", {""}, Language::Russian},
                      SystemRow{"german_only", {"de-DE", "de"}, Language::English},
                      SystemRow{"german_and_french", {"de-DE", "fr-FR"}, Language::English},
                      SystemRow{"c_then_german", {"C", "de"}, Language::English},
                      SystemRow{
                          "german_then_english", {"de-DE", "de", "en-US", "en"}, Language::English},
                      SystemRow{"german_then_russian", {"de", "ru", "en"}, Language::Russian},
                      SystemRow{"english_then_russian", {"en", "ru"}, Language::English},
                      SystemRow{"russian_then_english", {"ru_RU", "en_US"}, Language::Russian},
                      SystemRow{"underscore_and_codeset", {"en_US.UTF-8"}, Language::English},
                      SystemRow{"upper_case", {"EN-us"}, Language::English},
                      SystemRow{"not_a_prefix", {"rux", "enx"}, Language::English},
                      SystemRow{"c_is_not_a_prefix", {"ca-ES"}, Language::English}),
    RowName<SystemRow>);

// This process's own system, as the environment that ctest gives it sets it up: the language
// expected, and the decimal separator of its region, which the language does not change.
TEST(SystemOfThisProcess, GivesTheExpectedLanguageAndKeepsTheRegionalSeparator) {
    // Set only by the runs that prepare a whole environment; an ordinary run has nothing to
    // compare with and is skipped.
    const QByteArray expected = qgetenv("KELVO_EXPECTED_LANGUAGE");
    if (expected.isEmpty()) GTEST_SKIP() << "run by SystemOfThisProcess.Under*, which set it up";
    testing::ProgramHome home;
    const QByteArray separator = qgetenv("KELVO_EXPECTED_SEPARATOR");
    const QStringList ui_languages = QLocale::system().uiLanguages();
    EXPECT_EQ(SystemLanguage(ui_languages),
              expected == "en" ? Language::English : Language::Russian)
        << ui_languages.join(u' ').toStdString();
    // With no option and nothing saved in the fresh home, the system's language is what this puts
    // in force.
    StartInLanguage(std::nullopt);
    // Only the first byte of the variable is used, so it has to hold a one-byte separator such as
    // a comma.
    EXPECT_EQ(RegionalDecimalSeparator(), QChar(separator[0]));
    UseLanguage(Language::Russian);
}

// Each fixed choice is paired with a system of the other language, so an answer taken from the
// system would fail.
TEST(ChosenLanguage, AChoiceOfOursHoldsWhateverTheSystem) {
    const QStringList english = {"en-US"};
    const QStringList russian = {"ru-RU"};
    EXPECT_EQ(ChosenLanguage(LanguageChoice::Russian, english), Language::Russian);
    EXPECT_EQ(ChosenLanguage(LanguageChoice::English, russian), Language::English);
    EXPECT_EQ(ChosenLanguage(LanguageChoice::System, english), Language::English);
    EXPECT_EQ(ChosenLanguage(LanguageChoice::System, russian), Language::Russian);
}

struct OptionRow {
    const char* name;
    QStringList arguments;
    // Nothing here means that the option was not given, which is different from a wrong value.
    std::optional<Language> language;  // what --lang puts in force
    // When false, LanguageOption has to throw and the language of the row is not looked at.
    bool valid = true;
};

class LanguageOptionTest : public ::testing::TestWithParam<OptionRow> {};

TEST_P(LanguageOptionTest, NamesTheLanguageOfThisRun) {
    if (!GetParam().valid) {
        EXPECT_THROW(LanguageOption(GetParam().arguments), std::invalid_argument);
        return;
    }
    EXPECT_EQ(LanguageOption(GetParam().arguments), GetParam().language);
}

// The first argument is skipped as the program's name, so {"--lang=en"} alone names no language.
// Unlike the system's names, where "EN-us" is accepted, the option's value must match in case:
// "EN" is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LanguageOptionTest,
    ::testing::Values(
        OptionRow{"none", {"kelvo-demo"}, std::nullopt},
        OptionRow{"english", {"kelvo-demo", "--lang", "en"}, Language::English},
        OptionRow{"russian", {"kelvo-demo", "--lang", "ru"}, Language::Russian},
        OptionRow{"joined_with_equals", {"kelvo-demo", "--lang=en"}, Language::English},
        OptionRow{
            "last_one_counts", {"kelvo-demo", "--lang", "en", "--lang=ru"}, Language::Russian},
        OptionRow{"among_qt_options",
                  {"kelvo-demo", "-style", "fusion", "--lang", "en"},
                  Language::English},
        OptionRow{"program_name_is_not_an_option", {"--lang=en"}, std::nullopt},
        OptionRow{"unknown_language", {"kelvo-demo", "--lang", "de"}, std::nullopt, false},
        OptionRow{"upper_case", {"kelvo-demo", "--lang", "EN"}, std::nullopt, false},
        OptionRow{"missing_value", {"kelvo-demo", "--lang"}, std::nullopt, false},
        OptionRow{"empty_value", {"kelvo-demo", "--lang="}, std::nullopt, false}),
    RowName<OptionRow>);

TEST(LanguageChoiceText, ReadsBackWhatIsSaved) {
    for (const LanguageChoice choice :
         {LanguageChoice::System, LanguageChoice::Russian, LanguageChoice::English}) {
        EXPECT_EQ(LanguageChoiceFromText(LanguageChoiceText(choice)), choice);
    }
    EXPECT_EQ(LanguageChoiceText(LanguageChoice::System), "");
    EXPECT_EQ(LanguageChoiceText(LanguageChoice::English), "en");
    // An unknown saved text falls back to the system's language, whereas the same "de" given to
    // --lang is an error.
    EXPECT_EQ(LanguageChoiceFromText("de"), LanguageChoice::System);
}

// The saved choice beside the port, in a real settings file under a throw-away home.
class LanguageSettingTest : public ::testing::Test {
  protected:
    testing::ProgramHome home;
};

TEST_F(LanguageSettingTest, IsAValueOfItsOwnBesideThePort) {
    WritePortSetting("COM3");
    WriteLanguageSetting("en");
    // The file lists its keys in alphabetical order, so Language comes first although Port was
    // written before it.
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nLanguage=en\nPort=COM3\n");
    EXPECT_EQ(ReadLanguageSetting(), "en");
    EXPECT_EQ(ReadPortSetting(), "COM3");
}

TEST_F(LanguageSettingTest, NothingSavedIsTheSystemsLanguage) {
    // A missing value reads as the empty text, the same text that stands for the system's
    // language.
    EXPECT_EQ(ReadLanguageSetting(), "");
    WriteLanguageSetting("");
    // Saving the empty text keeps the key with an empty value; it does not remove it.
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nLanguage=\n");
}

TEST_F(LanguageSettingTest, AValueThatIsNotATextIsRefused) {
    // In the ini format of QSettings an unquoted comma separates list items, so "a, b" is read as
    // a list of two strings and not as one text.
    testing::WriteSettings(home, "[General]\nLanguage=a, b\nPort=COM3\n");
    // Caught by hand, since the message is checked as well as the type of the exception.
    try {
        ReadLanguageSetting();
        ADD_FAILURE() << "read a value that is not a text";
    } catch (const SettingsError& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'Language'");
    }
    // A bad language value must not keep the port beside it from being read.
    EXPECT_EQ(ReadPortSetting(), "COM3");
}

TEST_F(LanguageSettingTest, AWriteThatCannotReachTheFileFails) {
    // A directory standing where the file should be makes the write fail for any user; removed
    // write permission would not stop an administrator.
    std::filesystem::create_directories(testing::SettingsFile(home));
    try {
        WriteLanguageSetting("en");
        ADD_FAILURE() << "the write succeeded";
    } catch (const SettingsError& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'Language'");
    }
}

// What the start puts in force; the system's languages are this process's.
struct StartRow {
    const char* name;
    std::optional<std::string> settings;
    std::optional<Language> option;
    std::optional<Language> language;  // nothing: the system's
};

class StartLanguageTest : public ::testing::TestWithParam<StartRow> {
  protected:
    // Runs even after a failed assertion, so the next test does not inherit this row's language.
    void TearDown() override { UseLanguage(Language::Russian); }
    testing::ProgramHome home;
};

TEST_P(StartLanguageTest, OptionOverSavedChoiceOverSystem) {
    // A row without a language is compared with this machine's own system, so it holds wherever
    // the test runs.
    const Language expected =
        GetParam().language.value_or(SystemLanguage(QLocale::system().uiLanguages()));
    // Must come before StartInLanguage, which reads the saved choice during the call.
    testing::WriteSettings(home, GetParam().settings);
    testing::MessageBoxWatcher boxes;
    StartInLanguage(GetParam().option);
    EXPECT_EQ(LanguageInUse(), expected);
    // The source texts are Russian, so Russian has to return this one unchanged. The English
    // answer proves that the translation itself is loaded, which LanguageInUse alone would not
    // show.
    EXPECT_EQ(QCoreApplication::translate("ConnectionStatus", "Плата не подключена"),
              expected == Language::English ? QStringLiteral("Board not connected")
                                            : QStringLiteral("Плата не подключена"));
    // No start in the table may report an error, not even the one with nothing saved.
    EXPECT_EQ(boxes.Texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartLanguageTest,
    ::testing::Values(
        StartRow{"nothing_saved", std::nullopt, std::nullopt, std::nullopt},
        StartRow{"saved_english", "[General]\nLanguage=en\n", std::nullopt, Language::English},
        StartRow{"saved_russian", "[General]\nLanguage=ru\n", std::nullopt, Language::Russian},
        StartRow{"saved_system", "[General]\nLanguage=\n", std::nullopt, std::nullopt},
        StartRow{"option_over_saved", "[General]\nLanguage=ru\n", Language::English,
                 Language::English},
        StartRow{"russian_option_over_saved_english", "[General]\nLanguage=en\n", Language::Russian,
                 Language::Russian}),
    RowName<StartRow>);

TEST_F(LanguageSettingTest, AnUnreadableChoiceIsShownAndTheSystemsLanguageHolds) {
    // QSettings reads this notation as a byte array, so the value has the wrong type even though
    // its bytes spell a valid choice.
    testing::WriteSettings(home, "[General]\nLanguage=@ByteArray(en)\n");
    // In place before the start, because the box opens during that call.
    testing::MessageBoxWatcher boxes;
    StartInLanguage(std::nullopt);
    // The start carries on after the error as if nothing had been saved.
    EXPECT_EQ(LanguageInUse(), SystemLanguage(QLocale::system().uiLanguages()));
    EXPECT_EQ(boxes.Texts(), QStringList{"Invalid data type for 'Language'"});
    UseLanguage(Language::Russian);
}

TEST_F(LanguageSettingTest, OptionOverridesWithoutBeingSaved) {
    WriteLanguageSetting("ru");
    StartInLanguage(Language::English);
    // The option holds for this run only: the file still says "ru", while the choice in force is
    // English.
    EXPECT_EQ(ReadLanguageSetting(), "ru");
    EXPECT_EQ(LanguageChoiceInForce(), LanguageChoice::English);
    UseLanguage(Language::Russian);
}

}  // namespace
}  // namespace kelvo
