/*
 * Builds the self-test yield report as a single HTML string with its styles and SVG charts inside.
 * ReportPageOf collects the figures and the latest failures from a store and hands them to
 * ReportPage, which picks the words by language and joins the parts. The charts share one set of
 * measures, so axis lines, bars and labels agree only as long as they all start from these. Text,
 * Rect, Svg and Row escape the text they are given, so their callers pass it raw; headings and
 * paragraphs written directly call Escaped themselves.
 */
#include "report_page.h"

#include <algorithm>
#include <cstdio>

namespace kelvo::records {
namespace {

// The page's words in both languages.
struct Words {
    // kEnglish and kRussian fill these fields by position. All of them have the same type, so a
    // new field put in the wrong place in one table would still compile and show the wrong words.
    const char* lang;
    const char* title;
    const char* boards;
    const char* first_pass;
    const char* final_pass;
    const char* per_day;
    const char* failures;
    const char* cumulative;
    const char* by_station;
    const char* station;
    const char* latest;
    const char* started;
    const char* serial;
    const char* attempt;
    const char* operator_name;
    const char* step;
    const char* reason;
    const char* failed_runs;
    const char* none_failed;
    const char* no_runs;
    const char* made;
    // PercentText uses only the first character.
    const char* decimal;
};

const Words kEnglish = {
    "en",
    "Self-test yield",
    "Boards tested",
    "First-pass yield",
    "Final yield",
    "Yield per day (UTC, boards by their first run)",
    "Failures by step (each failed run counted at the step that failed it first)",
    "cumulative share",
    "Yield per station",
    "Station",
    "Latest failures",
    "Started (UTC)",
    "Serial number",
    "Attempt",
    "Operator",
    "Step",
    "Reason",
    "failed runs",
    "No failed runs.",
    "No runs recorded.",
    "Made",
    ".",
};

const Words kRussian = {
    "ru",
    "Выход годных по самопроверке",
    "Проверено плат",
    "Выход годных с первого раза",
    "Итоговый выход годных",
    "Выход годных по дням (UTC, платы по дню первого прогона)",
    "Отказы по шагам (каждый неудачный прогон — по шагу, на котором он отказал первым)",
    "накопленная доля",
    "Выход годных по стендам",
    "Стенд",
    "Последние отказы",
    "Начало (UTC)",
    "Серийный номер",
    "Попытка",
    "Оператор",
    "Шаг",
    "Причина",
    "неудачных прогонов",
    "Отказов нет.",
    "Прогонов нет.",
    "Составлено",
    ",",
};

// Both kinds of quote are replaced too, because the result also lands inside attributes, as the
// label in Svg does. The text is copied into a new string, so an ampersand that was just put in is
// not escaped again. The bytes of UTF-8 letters pass through unchanged.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Writes coordinates as well as shares: Fixed(48, 1) gives 48.0 and Fixed(760, 0) gives 760.
std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

double Percent(long long part, long long whole) {
    // Nothing out of nothing counts as 0, which gives a bar without height instead of a division
    // by zero. 3 of 4 gives 75.
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

std::string PercentText(long long part, long long whole, const Words& words) {
    // A dash, since 0.0 % would claim that boards were tested and failed.
    if (whole == 0) return "–";
    std::string text = Fixed(Percent(part, whole), 1);
    // Only the text for readers gets the language's decimal sign; coordinates keep the dot that
    // SVG needs. 19 of 21 becomes 90.5 % in English and 90,5 % in Russian.
    std::replace(text.begin(), text.end(), '.', words.decimal[0]);
    return text + " %";
}

// The margins leave a plot of 760 - 48 - 56 = 656 by 280 - 16 - 64 = 200 units. The side margins
// hold the axis numbers, and the bottom one holds the bar labels and the legend.
constexpr double kWidth = 760;
constexpr double kHeight = 280;
constexpr double kLeft = 48;
constexpr double kRight = 56;
constexpr double kTop = 16;
constexpr double kBottom = 64;
const char* const kFirstColour = "#4e79a7";
const char* const kFinalColour = "#59a14f";
const char* const kFailureColour = "#e15759";

// The viewBox is as large as the picture, so one unit is one pixel at the picture's own size. body
// is finished markup and goes in as it is; only label is escaped.
std::string Svg(const std::string& label, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" + Escaped(label) +
           "\" width=\"" + Fixed(kWidth, 0) + "\" height=\"" + Fixed(kHeight, 0) +
           "\" viewBox=\"0 0 " + Fixed(kWidth, 0) + " " + Fixed(kHeight, 0) + "\">" + body +
           "</svg>\n";
}

// anchor says which point of the text lies at x: start, middle or end. extra goes into the tag
// unescaped, so it must be complete attributes with a space in front.
std::string Text(double x, double y, const std::string& text, const char* anchor,
                 const std::string& extra = "") {
    return "<text x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(y, 1) + "\" text-anchor=\"" + anchor +
           "\" font-size=\"11\"" + extra + ">" + Escaped(text) + "</text>";
}

// x and y are the upper left corner. Browsers show the title as a tooltip, which is where a bar's
// exact figure can be read.
std::string Rect(const char* css_class, const char* colour, double x, double y, double width,
                 double height, const std::string& title) {
    return "<rect class=\"" + std::string(css_class) + "\" fill=\"" + colour + "\" x=\"" +
           Fixed(x, 1) + "\" y=\"" + Fixed(y, 1) + "\" width=\"" + Fixed(width, 1) +
           "\" height=\"" + Fixed(height, 1) + "\"><title>" + Escaped(title) + "</title></rect>";
}

// The percent axis on the left (or right) of a plot: lines at 0, 25, 50, 75, 100 %.
std::string PercentAxis(bool right) {
    const double plot = kHeight - kTop - kBottom;
    std::string body;
    for (int percent = 0; percent <= 100; percent += 25) {
        // y grows downwards in SVG, so 100 % lies at 16 and 0 % at 216; 25 % gives 16 + 200 * 0.75
        // = 166.
        const double y = kTop + plot * (1 - percent / 100.0);
        body += "<line x1=\"" + Fixed(kLeft, 1) + "\" x2=\"" + Fixed(kWidth - kRight, 1) +
                "\" y1=\"" + Fixed(y, 1) + "\" y2=\"" + Fixed(y, 1) +
                "\" stroke=\"#ddd\" stroke-width=\"1\"/>";
        // y is the text's baseline, and the 4 lowers it so that the number sits about level with
        // its line.
        body += right ? Text(kWidth - kRight + 6, y + 4, std::to_string(percent) + " %", "start")
                      : Text(kLeft - 6, y + 4, std::to_string(percent) + " %", "end");
    }
    return body;
}

// A label under a bar group, turned when the groups are narrow.
std::string BarLabel(double x, const std::string& label, double group) {
    const double y = kHeight - kBottom + 14;
    // With a plot 656 wide, up to 9 groups are at least 70 wide and keep level labels; 10 groups
    // are 65.6 wide and get turned ones.
    if (group >= 70) return Text(x, y, label, "middle");
    // The text ends at the point it is turned about, so its end stays under the bar and the rest
    // runs down to the left.
    return Text(x, y, label, "end",
                " transform=\"rotate(-40 " + Fixed(x, 1) + " " + Fixed(y, 1) + ")\"");
}

std::string Legend(const std::vector<std::pair<const char*, std::string>>& entries) {
    std::string body;
    double x = kLeft;
    for (const auto& [colour, label] : entries) {
        body += "<rect x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(kHeight - 14, 1) +
                "\" width=\"10\" height=\"10\" fill=\"" + colour + "\"/>";
        body += Text(x + 14, kHeight - 5, label, "start");
        // The width is an estimate: 24 for the square and the gaps, 7 for each byte. A label of 16
        // bytes takes 136, so the next entry starts at 48 + 136 = 184. Bytes are counted, not
        // letters, so Cyrillic labels get more room.
        x += 24 + 7.0 * static_cast<double>(label.size());
    }
    return body;
}

// Draws two bars for each day that meet in the middle of the day's group: the first-pass share on
// the left, the final share on the right.
std::string YieldChart(const std::vector<YieldRow>& days, const Words& words) {
    const double plot_width = kWidth - kLeft - kRight;
    const double plot = kHeight - kTop - kBottom;
    // The 1 keeps an empty list from dividing by zero.
    const double group = plot_width / static_cast<double>(std::max<std::size_t>(days.size(), 1));
    // The two bars take at most 76 % of the group, which leaves a gap between days. With 4 days a
    // group is 164 wide and the bar stops at 28; with 20 days it is 32.8 wide and the bar about
    // 12.5.
    const double bar = std::min(28.0, group * 0.38);
    std::string body = PercentAxis(false);
    for (std::size_t i = 0; i < days.size(); ++i) {
        const YieldRow& day = days[i];
        // With 4 days the middles lie at 130, 294, 458 and 622.
        const double middle = kLeft + group * (static_cast<double>(i) + 0.5);
        const double first = Percent(day.first_pass, day.boards);
        const double final_share = Percent(day.final_pass, day.boards);
        // A rectangle hangs from its top edge, so top and height have to add up to the base line
        // at 216: 75 % gives a top of 66 and a height of 150.
        body += Rect("bar first-pass", kFirstColour, middle - bar, kTop + plot * (1 - first / 100),
                     bar, plot * first / 100,
                     day.key + ": " + words.first_pass + " " +
                         PercentText(day.first_pass, day.boards, words));
        body += Rect("bar final", kFinalColour, middle, kTop + plot * (1 - final_share / 100), bar,
                     plot * final_share / 100,
                     day.key + ": " + words.final_pass + " " +
                         PercentText(day.final_pass, day.boards, words));
        body += BarLabel(middle, day.key, group);
    }
    body += Legend({{kFirstColour, words.first_pass}, {kFinalColour, words.final_pass}});
    return Svg(words.per_day, body);
}

// Draws the failure counts as bars read on the left axis and their running share as a line read on
// the right one. The rows are drawn in the order they come in; nothing is sorted here, so bars
// that fall from left to right depend on the caller's order.
std::string ParetoChart(const std::vector<FailureCount>& failures, const Words& words) {
    const double plot_width = kWidth - kLeft - kRight;
    const double plot = kHeight - kTop - kBottom;
    const double group =
        plot_width / static_cast<double>(std::max<std::size_t>(failures.size(), 1));
    long long total = 0;
    // Starts at 1 so that the axis has a height to divide by even when no runs are counted.
    long long most = 1;
    for (const FailureCount& failure : failures) {
        total += failure.runs;
        most = std::max(most, failure.runs);
    }
    // The counts' axis on the left, in four whole steps.
    const long long step = (most + 3) / 4;
    // The step was rounded up so that the tallest bar fits under the top: 10 runs give a step of 3
    // and a top of 12, 4 runs give a step of 1 and a top of 4.
    const double top = static_cast<double>(step * 4);
    std::string body = PercentAxis(true);
    for (int count = 0; count <= 4; ++count) {
        // These heights are the ones PercentAxis drew its lines at, so one grid serves both axes.
        // With a step of 3 the numbers are 0, 3, 6, 9 and 12.
        body += Text(kLeft - 6, kTop + plot * (1 - count / 4.0) + 4, std::to_string(step * count),
                     "end");
    }
    std::string line;
    long long running = 0;
    for (std::size_t i = 0; i < failures.size(); ++i) {
        const FailureCount& failure = failures[i];
        const double middle = kLeft + group * (static_cast<double>(i) + 0.5);
        // 10 runs under a top of 12 give 200 * 10 / 12, about 166.7.
        const double height = plot * static_cast<double>(failure.runs) / top;
        const double bar = std::min(48.0, group * 0.7);
        body +=
            Rect("bar failure", kFailureColour, middle - bar / 2, kTop + plot - height, bar, height,
                 failure.step + ": " + std::to_string(failure.runs) + " " + words.failed_runs);
        body += BarLabel(middle, failure.step, group);
        // Added before the point is placed, so that each point includes its own bar. Runs of 6, 3
        // and 1 give 60, 90 and 100 %, drawn at 96, 36 and 16.
        running += failure.runs;
        line += (line.empty() ? "" : " ") + Fixed(middle, 1) + "," +
                Fixed(kTop + plot * (1 - Percent(running, total) / 100), 1);
    }
    // Without failures there are no points to join, and the line is left out.
    if (!line.empty()) {
        body +=
            "<polyline class=\"cumulative\" fill=\"none\" stroke=\"#333\" stroke-width=\"2\" "
            "points=\"" +
            line + "\"/>";
    }
    body += Legend({{kFailureColour, words.failed_runs}, {"#333", words.cumulative}});
    return Svg(words.failures, body);
}

// Cells are plain text and are escaped here, so markup cannot be passed in a cell. The tag is
// written as given: td by default, th for a heading row.
std::string Row(const std::vector<std::string>& cells, const char* tag = "td") {
    std::string row = "<tr>";
    for (const std::string& cell : cells) {
        row += "<" + std::string(tag) + ">" + Escaped(cell) + "</" + tag + ">";
    }
    return row + "</tr>\n";
}

std::string StationTable(const std::vector<YieldRow>& stations, const Words& words) {
    std::string table =
        "<table>\n" + Row({words.station, words.boards, words.first_pass, words.final_pass}, "th");
    for (const YieldRow& station : stations) {
        table += Row({station.key, std::to_string(station.boards),
                      PercentText(station.first_pass, station.boards, words),
                      PercentText(station.final_pass, station.boards, words)});
    }
    return table + "</table>\n";
}

std::string FailureTable(const std::vector<RunRecord>& runs, const Words& words) {
    if (runs.empty()) return "<p>" + Escaped(words.none_failed) + "</p>\n";
    std::string table = "<table class=\"failures\">\n" +
                        Row({words.started, words.serial, words.attempt, words.station,
                             words.operator_name, words.step, words.reason},
                            "th");
    for (const RunRecord& run : runs) {
        // The first failed step in the run's own order stands for the run, and later ones are not
        // shown. A run without such a step keeps its row, with step and reason empty.
        const auto failed =
            std::find_if(run.steps.begin(), run.steps.end(),
                         [](const StepRecord& step) { return step.verdict == "failed"; });
        table += Row({run.started_at, run.serial, std::to_string(run.attempt), run.station,
                      run.operator_name, failed == run.steps.end() ? "" : failed->name,
                      failed == run.steps.end() ? "" : failed->message});
    }
    return table + "</table>\n";
}

}  // namespace

std::string ReportPageOf(SqlConnection& store, const RunFilter& filter, const std::string& source,
                         Language language) {
    ReportData data;
    data.yield = Yield(store, filter);
    // A copy, so that the yield above is worked out with the caller's own filter. For the table,
    // the verdict and the limit replace whatever the caller had set there; its other conditions
    // still hold.
    RunFilter failed = filter;
    failed.verdict = "failed";
    failed.limit = 20;
    data.latest_failures = FindRuns(store, failed, true);
    data.source = source;
    data.made_at = UtcNow();
    return ReportPage(data, language);
}

// Works from data alone and asks neither the store nor the clock, so the same data and language
// give the same page.
std::string ReportPage(const ReportData& data, Language language) {
    // Any language other than English gets the Russian words.
    const Words& words = language == Language::English ? kEnglish : kRussian;
    const YieldRow& total = data.yield.total;
    std::string page = std::string("<!DOCTYPE html>\n<html lang=\"") + words.lang +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(words.title) +
                       "</title>\n<style>\n"
                       "body { font-family: sans-serif; margin: 24px; color: #222; }\n"
                       "table { border-collapse: collapse; margin: 8px 0 24px; }\n"
                       "th, td { border: 1px solid #ccc; padding: 3px 8px; text-align: left; "
                       "vertical-align: top; }\n"
                       "th { background: #f3f3f3; }\n"
                       "td:first-child { white-space: nowrap; }\n"
                       ".tiles span { display: inline-block; margin-right: 32px; }\n"
                       ".tiles b { display: block; font-size: 28px; }\n"
                       "</style>\n</head>\n<body>\n<h1>" +
                       Escaped(words.title) + "</h1>\n";
    // With no boards, the tiles show 0 and two dashes.
    page += "<p class=\"tiles\"><span>" + Escaped(words.boards) + "<b>" +
            std::to_string(total.boards) + "</b></span><span>" + Escaped(words.first_pass) + "<b>" +
            PercentText(total.first_pass, total.boards, words) + "</b></span><span>" +
            Escaped(words.final_pass) + "<b>" + PercentText(total.final_pass, total.boards, words) +
            "</b></span></p>\n";
    // Without boards one sentence takes the place of the charts and tables.
    if (total.boards == 0) {
        page += "<p>" + Escaped(words.no_runs) + "</p>\n";
    } else {
        page += "<h2>" + Escaped(words.per_day) + "</h2>\n" + YieldChart(data.yield.by_day, words);
        page += "<h2>" + Escaped(words.failures) + "</h2>\n";
        // Boards may have been tested without one failing; a sentence then replaces a chart that
        // would show only its axes and legend.
        page += data.yield.failures.empty() ? "<p>" + Escaped(words.none_failed) + "</p>\n"
                                            : ParetoChart(data.yield.failures, words);
        page += "<h2>" + Escaped(words.by_station) + "</h2>\n" +
                StationTable(data.yield.by_station, words);
        page +=
            "<h2>" + Escaped(words.latest) + "</h2>\n" + FailureTable(data.latest_failures, words);
    }
    // The time and the source are escaped like the words, since they come in with the data. This
    // also closes the body and the page opened above, so nothing may be added after it.
    page += "<p><small>" + Escaped(words.made) + " " + Escaped(data.made_at) + " · " +
            Escaped(data.source) + "</small></p>\n</body>\n</html>\n";
    return page;
}

}  // namespace kelvo::records
