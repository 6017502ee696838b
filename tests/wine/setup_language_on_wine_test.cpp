// The setup's choice of language (packaging/windows/setup_language.nsh) over lists of display
// languages, the rows of the program's own table (tests/app/language_test.cpp) that Windows can
// give: Wine names one display language only, so a stand-in built from the same file reads its
// list from the environment. The setup itself is seen in each language in
// installer_on_wine_test.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "table_rows.h"

namespace kelvo::testing {
namespace {

constexpr const char* kRussian = "1049";
constexpr const char* kEnglish = "1033";

struct ListRow {
    const char* name;
    std::string languages;  // "|" between the names
    std::string language;   // the language's id
};

class SetupLanguageRuleOnWine : public ::testing::TestWithParam<ListRow> {};

TEST_P(SetupLanguageRuleOnWine, IsTheFirstOfOursElseEnglish) {
    const std::filesystem::path answer =
        std::filesystem::path(KELVO_SETUP_LANGUAGE_PROBE).parent_path() / "language.txt";
    std::filesystem::remove(answer);
    const Finished probe = RunToEnd({"/usr/bin/env", "KELVO_LANGUAGES=" + GetParam().languages,
                                     KELVO_WINE_LOADER, KELVO_SETUP_LANGUAGE_PROBE});
    ASSERT_EQ(probe.exit_code, 0) << probe.err;
    std::ostringstream language;
    language << std::ifstream(answer).rdbuf();
    EXPECT_EQ(language.str(), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SetupLanguageRuleOnWine,
    ::testing::Values(ListRow{"russian", "ru-RU", kRussian}, ListRow{"english", "en-US", kEnglish},
                      ListRow{"german_only", "de-DE", kEnglish},
                      ListRow{"german_and_french", "de-DE|fr-FR", kEnglish},
                      ListRow{"german_then_russian", "de-DE|ru-RU", kRussian},
                      ListRow{"german_then_english", "de-DE|en-US|ru-RU", kEnglish},
                      ListRow{"english_then_russian", "en-GB|ru-RU", kEnglish},
                      ListRow{"russian_then_english", "ru-RU|en-US", kRussian},
                      ListRow{"language_only", "ru", kRussian},
                      ListRow{"upper_case", "RU-ru", kRussian},
                      ListRow{"not_a_prefix", "rux|enx|ru", kRussian},
                      ListRow{"script_and_region", "sr-Latn-RS|ru-RU", kRussian},
                      ListRow{"no_language", "", kEnglish}),
    RowName<ListRow>);

}  // namespace
}  // namespace kelvo::testing
