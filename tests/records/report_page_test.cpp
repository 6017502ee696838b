// records report: the page opens in a real browser (Debian's Chromium, headless) without a
// network, its charts are drawn with bars as high as the yields and failures say, its texts
// are escaped, and it speaks Russian or English by the program's language rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "store.h"
#include "temp_folder.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::Finished;
using testing::RunToEnd;
using testing::TempFolder;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

records::RunRecord BoardRun(const std::string& serial, const std::string& started,
                            const std::string& failed_step, const std::string& station) {
    records::RunRecord run;
    run.id = records::NewRunId();
    run.serial = serial;
    run.station = station;
    run.started_at = started;
    run.ended_at = started;
    run.verdict = failed_step.empty() ? "passed" : "failed";
    run.exit_status = failed_step.empty() ? 0 : 1;
    run.steps = {{"identity", failed_step == "identity" ? "failed" : "passed", std::nullopt, "",
                  std::nullopt, std::nullopt, "", failed_step == "identity" ? "no answer" : ""},
                 {"DAC levels", failed_step == "DAC levels" ? "failed" : "passed", 9.0, "ADC steps",
                  0.0, 4.0, "", failed_step == "DAC levels" ? "ADC0 read 9" : ""}};
    return run;
}

class ReportPageTest : public ::testing::Test {
  protected:
    ReportPageTest() {
        const std::string file = (folder.Path() / "records.sqlite").string();
        db = "sqlite:" + file;
        const auto store = records::OpenStore({records::StoreKind::kSqlite, file, file}, true);
        // Day 1: four boards, two pass at once, one after a retry. Day 2: two boards, one passes.
        records::SaveRun(*store, BoardRun("A", "2026-12-01T08:00:00.000Z", "", "bench-1"));
        records::SaveRun(*store, BoardRun("B", "2026-12-01T08:10:00.000Z", "", "bench-1"));
        records::SaveRun(*store,
                         BoardRun("C", "2026-12-01T08:20:00.000Z", "DAC levels", "bench-2"));
        records::SaveRun(*store, BoardRun("C", "2026-12-01T09:20:00.000Z", "", "bench-2"));
        records::SaveRun(*store, BoardRun("<script>alert(1)</script>", "2026-12-01T08:30:00.000Z",
                                          "DAC levels", "bench-2"));
        records::SaveRun(*store, BoardRun("E", "2026-12-02T08:00:00.000Z", "", "bench-1"));
        records::SaveRun(*store, BoardRun("F", "2026-12-02T08:10:00.000Z", "identity", "bench-1"));
        records::SaveRun(*store,
                         BoardRun("F", "2026-12-02T08:20:00.000Z", "DAC levels", "bench-1"));
    }

    // The page made by kelvo-cli with these words before its own (an environment).
    std::string Page(const std::vector<std::string>& environment,
                     const std::vector<std::string>& options) {
        const fs::path file = folder.Path() / "page.html";
        std::vector<std::string> command = {"/usr/bin/env", "-u", "LANGUAGE", "-u", "LC_ALL", "-u",
                                            "LC_MESSAGES",  "-u", "LANG"};
        command.insert(command.end(), environment.begin(), environment.end());
        command.insert(command.end(),
                       {KELVO_CLI_PATH, "records", "report", "-o", file.string(), "--db", db});
        command.insert(command.end(), options.begin(), options.end());
        const Finished finished = RunToEnd(command);
        EXPECT_EQ(finished.exit_code, 0) << finished.err;
        return Read(file);
    }

    // Chromium, headless, on the page: what it parsed, and a picture of it.
    Finished Browser(const std::vector<std::string>& what) {
        std::vector<std::string> command = {"/usr/bin/env",  "HOME=" + folder.Path().string(),
                                            KELVO_CHROMIUM,  "--headless",
                                            "--no-sandbox",  "--disable-gpu",
                                            "--no-first-run"};
        command.insert(command.end(), what.begin(), what.end());
        command.push_back("file://" + (folder.Path() / "page.html").string());
        return RunToEnd(command, std::chrono::milliseconds(120000));
    }

    TempFolder folder{"kelvo-report"};
    std::string db;
};

TEST_F(ReportPageTest, TheBrowserDrawsTheChartsFromThePageAlone) {
    const std::string page = Page({}, {"--lang", "en"});
    // Nothing to fetch: no script, no link, no source; the SVG namespace is a name only.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("href="), std::string::npos);
    EXPECT_EQ(Occurrences(page, "http"), Occurrences(page, "xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);

    const Finished dom = Browser({"--dump-dom"});
    ASSERT_EQ(dom.exit_code, 0) << dom.err;
    EXPECT_EQ(Occurrences(dom.out, "class=\"bar first-pass\""), 2u) << dom.out;
    EXPECT_EQ(Occurrences(dom.out, "class=\"bar final\""), 2u);
    EXPECT_EQ(Occurrences(dom.out, "class=\"bar failure\""), 2u);
    EXPECT_NE(dom.out.find("class=\"cumulative\""), std::string::npos);
    EXPECT_NE(dom.out.find("<td>ADC0 read 9</td>"), std::string::npos);

    const fs::path shot = fs::path(KELVO_REPORT_SHOTS) / "records_report_en.png";
    const Finished drawn = Browser({"--screenshot=" + shot.string(), "--window-size=900,1500"});
    ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
    // How many pixels of each bar colour the picture holds.
    const Finished histogram = RunToEnd(
        {KELVO_CONVERT, shot.string(), "-alpha", "off", "-format", "%c", "histogram:info:-"});
    std::map<std::string, long> pixels;
    const std::regex line(R"(\s*(\d+):.*(#[0-9A-F]{6}))");
    std::istringstream lines(histogram.out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line)) pixels[match[2]] = std::stol(match[1]);
    }
    // The plot is 200 px high and a yield bar 28 px wide: day 1's first pass (50 %) alone is
    // 2800 px, its final yield (75 %) 4200 px; a failure bar is 48 px wide, and on an axis of
    // 0 to 4 runs the tallest (3 runs) is 150 px high.
    EXPECT_GT(pixels["#4E79A7"], 2800 + 1000) << histogram.out;
    EXPECT_GT(pixels["#59A14F"], 4200 + 1000) << histogram.out;
    EXPECT_GT(pixels["#E15759"], 48 * 150) << histogram.out;
}

TEST_F(ReportPageTest, SpeaksTheLanguageOfTheProgramsRule) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::vector<std::string> options;
        const char* lang;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"option", {"LANG=en_US.UTF-8"}, {"--lang", "ru"}, "ru", "Выход годных по самопроверке"},
        {"english locale", {"LC_ALL=en_US.UTF-8"}, {}, "en", "Self-test yield"},
        {"russian locale", {"LANG=ru_RU.UTF-8"}, {}, "ru", "Выход годных по самопроверке"},
        {"first of ours in LANGUAGE",
         {"LANGUAGE=de:en:ru", "LANG=ru_RU.UTF-8"},
         {},
         "en",
         "Self-test yield"},
        {"none of ours", {"LANG=de_DE.UTF-8"}, {}, "en", "Self-test yield"},
        {"no language at all", {"LANG=C.UTF-8"}, {}, "ru", "Выход годных по самопроверке"},
    };
    for (const Case& c : cases) {
        const std::string page = Page(c.environment, c.options);
        EXPECT_NE(page.find(std::string("<html lang=\"") + c.lang + "\">"), std::string::npos)
            << c.name;
        EXPECT_NE(page.find(std::string("<title>") + c.title + "</title>"), std::string::npos)
            << c.name;
    }
}

}  // namespace
}  // namespace kelvo
