/*
 * Turns the command line into a checked Request or a single error text. One table of commands
 * drives the parser, the help and the choice of action. Describe binds the options to a Request,
 * to OptionTexts and to a shared word list; ParseRequest lets CLI11 fill them, converts the texts
 * and then checks port, words and command-specific settings in that order. Checking functions
 * return an empty string for success, and the first problem found is the one reported. The texts
 * must be converted only after CLI11 has validated them, because the conversion does not check
 * again.
 */
#include "cli_request.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board_vocabulary.h"
#include "command_words.h"
#include "polling_limits.h"
#include "port_names.h"
#include "records_request.h"
#include "register_names.h"
#include "selftest_steps.h"
#include "system_ports.h"

namespace kelvo::cli {
namespace {

// Leaves the request empty, which is how a caller tells a refused command line from an accepted
// one.
ParsedRequest Wrong(std::string error) {
    return {std::nullopt, std::move(error)};
}

// One command of kelvo-cli: the words after its name and what it does, for the overview and
// for its own help.
struct Command {
    const char* name;
    Action action;
    std::string arguments;
    std::string summary;
};

// Built on the first call and kept for the life of the program. Describe stores references to its
// elements in callbacks, so the vector must stay static and must not change once built.
const std::vector<Command>& Commands() {
    static const std::string references = ReferenceChoices();
    static const std::vector<Command> commands = {
        {"list", Action::kList, "", PortTexts().list_summary},
        {"search", Action::kSearch, "", "the first of COM1 to COM8 whose board answers"},
        {"link", Action::kLink, "COMn DEVICE", PortTexts().link_summary},
        {"help", Action::kHelp, "", "this overview of all commands"},
        {"info", Action::kInfo, "", "the board's identity and crystal texts"},
        {"time", Action::kTime, "", "set the board's clock to this computer's time of day"},
        {"adc", Action::kAdc, "",
         "read the eight ADC inputs: codes 0..1023 and volts under\n"
         "--ref " +
             references + " (default " + ReferenceName(0) +
             "), --vref V (AREF,\n"
             "default 5), --vcc V (AVCC, default 5); sends the reference first"},
        {"ports", Action::kPorts, "", "read the PORT, DDR and PIN registers of ports B to E"},
        {"ports-write", Action::kPortsWrite, "REG=VALUE...",
         "change the named registers, keeping the others as read,\n"
         "e.g. ports-write DDRC=0xFF PORTC=0b00001111\n"
         "(values decimal, 0x hexadecimal or 0b binary)"},
        {"led", Action::kLed, "1|2 on|off", "switch LED1 or LED2"},
        {"lcd", Action::kLcd, "[LINE...]",
         "show text on the LCD (the first two lines fit; put -- before\n"
         "a line that begins with \"-\")"},
        {"dac", Action::kDac, "MODE [MIN [MAX]]",
         "set the DAC: MODE " + DacModeChoices() + " (or 0.." +
             std::to_string(kDacModeNames.size() - 1) +
             ");\n"
             "levels 0..255, by default 0 and 255"},
        {"ref", Action::kRef, references, "select the ADC reference"},
        {"quit", Action::kQuit, "", "tell the board that the PC is leaving"},
        {"log", Action::kLog, "",
         "poll the ADC (and with --registers the registers) and write\n"
         "CSV rows until --count, --duration or Ctrl+C"},
        {"selftest", Action::kSelftest, "",
         "check a board step by step and tell what each step proves;\n"
         "exit 0 when every measured step passes; with --serial SN\n"
         "the run is recorded"},
        {"records", Action::kRecords, "[list|show RUN-OR-SERIAL|export|yield|sync|report]",
         "the recorded self-tests: the latest runs, one run or serial,\n"
         "all for a spreadsheet, the yield, sending what waits for the\n"
         "server, a page with charts"},
    };
    return commands;
}

// The help's layout: each command beside its words ("led 1|2 on|off"), and the program's
// own usage lines above the overview.
class HelpLayout : public CLI::Formatter {
  public:
    HelpLayout() { column_width(27); }

    std::string make_usage(const CLI::App* app, std::string) const override {
        // The main program's name is not in the table, so a null result means that the overview is
        // being printed and not the help of one command.
        const Command* command = Find(app->get_name());
        if (command == nullptr) {
            return R"(Usage: kelvo-cli [--json] list | search
       kelvo-cli [--json] --port NAME COMMAND [ARGUMENTS] [OPTIONS]
       kelvo-cli COMMAND --help          the options of one command
)";
        }
        return std::string("Usage: kelvo-cli [--json] ") +
               (NeedsPort(command->action) ? "--port NAME " : "") + Named(*command) +
               " [OPTIONS]\n";
    }

    std::string make_subcommand(const CLI::App* sub) const override {
        std::stringstream out;
        // Find may be dereferenced unchecked because Describe creates subcommands from Commands()
        // alone. A subcommand added by any other way would yield a null pointer here.
        CLI::detail::format_help(out, Named(*Find(sub->get_name())), sub->get_description(),
                                 get_column_width());
        return out.str();
    }

  private:
    static const Command* Find(const std::string& name) {
        for (const Command& command : Commands()) {
            if (name == command.name) return &command;
        }
        return nullptr;
    }

    static std::string Named(const Command& command) {
        return command.arguments.empty() ? command.name
                                         : std::string(command.name) + " " + command.arguments;
    }
};

// A lone "-" counts as an ordinary word, while "-5" counts as an option; such a word has to follow
// "--" to reach the command.
bool IsOption(const std::string& word) {
    return word.size() > 1 && word[0] == '-';
}

std::string MissingValue(const CLI::ArgumentMismatch& error) {
    const std::string message = error.what();
    // Comparing rfind at position 0 with 0 tests for a prefix. It relies on CLI11 beginning the
    // message with the option's name; other messages pass through unchanged.
    if (message.rfind("--port", 0) == 0) return "--port needs a port name, e.g. COM1";
    return message;
}

// A voltage typed with a decimal point or a comma: "5", "4.096", "2,56".
std::string ToVolts(std::string& text) {
    // Works on a copy, so that the error message can quote the text as the user typed it.
    std::string number = text;
    // from_chars knows only the point as a decimal mark, whatever the locale. A comma is therefore
    // read as one too: "4,096" means 4.096 and not four thousand.
    std::replace(number.begin(), number.end(), ',', '.');
    long double volts = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), volts);
    // The end must be the end of the text, which refuses "5V" and, as a second mark stops the
    // number, "1,234.5". isfinite is needed because from_chars accepts "inf" and "nan".
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(volts) || volts <= 0) {
        return "\"" + text + "\" is not a voltage above 0 (e.g. 5 or 4.096)";
    }
    // Writes the spelling with a point back into the option, which is the form that Volts reads
    // later.
    text = number;
    return "";
}

// Reports no errors, so it must get only text that ToVolts has passed or a default already written
// with a point; unreadable text would give 0.
long double Volts(const std::string& checked) {
    long double volts = 0;
    std::from_chars(checked.data(), checked.data() + checked.size(), volts);
    return volts;
}

CLI::Option* AddVolts(CLI::App& app, const char* name, std::string& text, const char* help) {
    // transform keeps the text that ToVolts writes back, whereas check would only judge it and
    // leave the comma in place.
    return app.add_option(name, text, help)->transform(CLI::Validator(ToVolts, "VOLTS"));
}

// "PORTB.6": a bit of one of the PORT registers.
std::optional<PortBit> ParsePortBit(const std::string& text) {
    const auto dot = text.find('.');
    // Exactly one character may follow the first dot: in "PORTB.6" the dot is at 5 and the size is
    // 7. "PORTB.10" is refused by this.
    if (dot == std::string::npos || dot + 2 != text.size()) return std::nullopt;
    const auto index = RegisterIndex(text.substr(0, dot));
    const char bit = text[dot + 1];
    // Indexes 0..3 are the PORT registers, so DDR and PIN names are refused although RegisterIndex
    // knows them. "PORTC.3" becomes index 1, bit 3.
    if (!index || *index > 3 || bit < '0' || bit > '7') return std::nullopt;
    return PortBit{*index, bit - '0'};
}

// One character for the CSV: "," ";" "tab" or any other single character.
std::optional<char> ParseMark(const std::string& text) {
    // The second form is a backslash followed by the letter t, two characters, as a shell passes
    // on a quoted \t.
    if (text == "tab" || text == "\\t") return '\t';
    if (text.size() == 1) return text[0];
    return std::nullopt;
}

// Options that the commands below share: the texts are checked by CLI11 and converted once
// the command is known.
struct OptionTexts {
    // ApplyTexts converts these fields even for commands that do not offer the options, so each
    // default here must itself be valid text.
    std::string reference = ReferenceName(static_cast<int>(AdcReference::kAref));
    std::string vref = "5";
    std::string vcc = "5";
    std::string led_bits = "PORTB.6,PORTB.7";
    // Empty means that the mark was not chosen by itself, so --spreadsheet or the log's own
    // default decides.
    std::string delimiter;
    std::string decimal;
    bool spreadsheet = false;
    bool remove = false;
    RecordsTexts records;
};

// Used by both adc and log, which bind the same texts. That causes no clash, since one call takes
// at most one command.
void AddScaleOptions(CLI::App& sub, OptionTexts& texts) {
    sub.add_option("--ref", texts.reference, "the ADC reference: " + ReferencesInWords())
        ->check(
            [](const std::string& word) {
                return ReferenceIndex(word)
                           ? std::string()
                           : "\"" + word + "\" is not a reference (" + ReferenceChoices() + ")";
            },
            ReferenceChoices())
        ->capture_default_str();
    AddVolts(sub, "--vref", texts.vref, "the voltage on AREF (default 5)");
    AddVolts(sub, "--vcc", texts.vcc, "the supply voltage AVCC (default 5)");
}

// Plain numbers and flags go straight into the request. The delimiter and decimal mark wait in
// texts, because their meaning depends on --spreadsheet as well, and CheckLog settles them
// together whatever their order on the command line.
void AddLogOptions(CLI::App& sub, Request& request, OptionTexts& texts) {
    LogSettings& log = request.log;
    AddScaleOptions(sub, texts);
    // Has no range check on purpose of the promise in its help: CheckLog raises a period that is
    // too short instead of refusing it.
    sub.add_option("--period", log.period_ms,
                   "milliseconds from one row to the next (default 1000; at least 100, as in "
                   "the window: a shorter period polls every 100 ms)");
    sub.add_option("--count", log.count, "stop after this many rows")
        ->check(CLI::Range(1L, 1'000'000'000L));
    sub.add_option("--duration", log.duration_s, "stop after this many seconds")
        ->check(CLI::PositiveNumber);
    sub.add_option("--output,-o", log.output, "write to this file instead of stdout");
    sub.add_flag("--registers", log.registers, "add PORTB..PINE in hexadecimal to every row");
    sub.add_flag("--spreadsheet", texts.spreadsheet,
                 "\";\" between fields and a decimal comma, for a spreadsheet set to Russian");
    sub.add_option("--delimiter", texts.delimiter, "the character between fields: , ; or tab");
    sub.add_option("--decimal", texts.decimal, "the decimal mark in numbers: . or ,");
    sub.add_option("--give-up", log.give_up,
                   "end with exit status 1 after this many missed polls in a row")
        ->check(CLI::Range(1, 1'000'000'000));
    sub.add_option("--watch", log.watch_channel,
                   "the channel whose volts the status line shows (default 0)")
        ->check(CLI::Range(0, 7));
    sub.footer(R"(The rows go out as they are read, each whole: Ctrl+C or SIGTERM ends the log
with every row complete (exit status 0). A poll the board does not answer writes no row, only
a message on stderr; polling goes on. On a terminal, stderr shows one status line.

Which format: the default, commas between fields and a decimal point whatever the locale
(RFC 4180), is for programs: Python, R, gnuplot, a database. A spreadsheet set to Russian
splits fields at ";" and reads "," as the decimal mark, and would put a default file into one
column: give it --spreadsheet (the same as --delimiter ";" --decimal ",").
)");
}

void AddSelftestOptions(CLI::App& sub, Request& request, OptionTexts& texts) {
    SelftestSettings& test = request.selftest;
    sub.add_option("--led-bits", texts.led_bits,
                   "the port pins of LED1 and LED2 (default PORTB.6,PORTB.7)")
        ->check(
            [](const std::string& text) {
                // Splits at the first comma, as ApplyTexts does later. A third bit stays in the
                // right half and fails there, since "PORTB.7,PORTC.1" has more than one character
                // after its first dot.
                const auto comma = text.find(',');
                if (comma == std::string::npos || !ParsePortBit(text.substr(0, comma)) ||
                    !ParsePortBit(text.substr(comma + 1))) {
                    return "\"" + text + "\" is not two port bits, e.g. PORTB.6,PORTB.7";
                }
                return std::string();
            },
            "PORTx.n,PORTx.n");
    sub.add_option("--loop-channel", test.loop_channel,
                   "the ADC channel wired to the DAC output (default 0)")
        ->check(CLI::Range(0, 7));
    sub.add_option("--tolerance", test.tolerance,
                   "how many ADC steps a DAC level read back may be off (default 4)")
        ->check(CLI::Range(0, 1023));
    // Selftest does not take the other scale options, but it binds the same vcc text, so
    // ApplyTexts handles both cases alike.
    AddVolts(sub, "--vcc", texts.vcc, "the supply voltage AVCC (default 5)");
    std::stringstream steps;
    steps << "The steps, in this order, each in its own opening, and what each can show:\n";
    // The help lists the steps from the same table that names them, so a step added there shows up
    // here in its place.
    for (const SelftestStep& step : SelftestSteps()) {
        CLI::detail::format_help(steps, step.name, step.proves, 19);
    }
    sub.footer(steps.str() + R"(
PASS: measured and right. SENT: the bytes went out and the board still answers, but it
cannot report the result back, so look at the board; a sent step is not counted as passed.
FAIL: with the reason.

Exit status: 0 when every measured step passed and the sent ones went out, 1 when one
failed, 2 bad arguments. With --json the whole report is one JSON object, for a production
database: "passed" for the whole test and each step's "verdict", "passed", "sent" or
"failed".
)");
}

void AddLinkOptions(CLI::App& sub, Request& request) {
    sub.add_flag("--remove", request.link.remove, "take the link of COMn away");
    sub.footer(R"(DEVICE is a device path (/dev/ttyUSB0), its name (ttyUSB0) or its stable name
(/dev/serial/by-id/usb-...); the link is made to the stable name when the device has one, so
COMn stays with the adapter whichever USB socket it is plugged into.
)");
}

// The rule works both ways: a command that talks to a board must have a well-formed port name, and
// one that does not must have none, so that a pointless --port is refused and not silently
// ignored.
std::string CheckPort(const Request& request, const std::string& command) {
    if (NeedsPort(request.action)) {
        if (request.port.empty()) {
            return command + " needs --port NAME (e.g. --port COM1; kelvo-cli search finds it)";
        }
        if (!IsPortName(request.port)) {
            return "\"" + request.port + "\" is not a port name (" + PortTexts().port_names + ")";
        }
    } else if (!request.port.empty()) {
        if (request.action == Action::kRecords) return "records reads records and takes no --port";
        return command + " looks at COM1 to COM8 and takes no --port";
    }
    return "";
}

std::string CheckLink(const Words& words, Request& request) {
    LinkSettings& link = request.link;
    if (words.empty()) return "link wants a port name and a device: link COM3 /dev/ttyUSB0";
    if (!ComPortNumber(words[0])) return "link: \"" + words[0] + "\" is not a port name (COMn)";
    // Rebuilt from the parsed number, so the stored name has one form whatever spelling
    // ComPortNumber accepted.
    link.port = "COM" + std::to_string(*ComPortNumber(words[0]));
    // Removing takes the port name alone; a second word is refused, as it could suggest that only
    // the link to that device would go.
    if (link.remove) return words.size() == 1 ? "" : "link --remove takes no device";
    if (words.size() != 2) return "link wants a port name and a device: link COM3 /dev/ttyUSB0";
    link.device = words[1];
    return "";
}

std::string CheckLog(const OptionTexts& texts, Request& request) {
    LogSettings& log = request.log;
    if (request.json) return "log writes CSV and takes no --json";
    // The preset comes first and the single options after it, so they can override one half:
    // --spreadsheet with --decimal . gives ";" between fields and a decimal point.
    if (texts.spreadsheet) {
        log.delimiter = ';';
        log.decimal = ",";
    }
    if (!texts.delimiter.empty()) {
        const auto mark = ParseMark(texts.delimiter);
        // A quote or line break has its own meaning in CSV, and a point or digit occurs inside the
        // numbers, so none can separate fields. The comma is allowed here, as whether it fits
        // depends on the decimal mark.
        if (!mark || *mark == '"' || *mark == '\r' || *mark == '\n' || *mark == '.' ||
            (*mark >= '0' && *mark <= '9')) {
            return "log: \"" + texts.delimiter + "\" cannot separate fields (use , ; or tab)";
        }
        log.delimiter = *mark;
    }
    if (!texts.decimal.empty()) {
        if (texts.decimal != "." && texts.decimal != ",") {
            return "log: the decimal mark \"" + texts.decimal + "\" is not . or ,";
        }
        log.decimal = texts.decimal;
    }
    // Compared only after both marks are final. --decimal , by itself ends here, because the
    // fields are still separated by the default comma and 2,56 would read as two fields.
    if (std::string(1, log.delimiter) == log.decimal) {
        return "log: the field delimiter and the decimal mark are both \"" + log.decimal +
               "\"; a spreadsheet wants --delimiter \";\"";
    }
    log.period_ms = std::max(log.period_ms, kShortestPollingMs);
    return "";
}

// Runs after CLI11 has validated the options, and for every command except help. Fields whose
// options were not given are filled from the defaults.
void ApplyTexts(const OptionTexts& texts, Request& request) {
    request.scale.reference = ReferenceIndex(texts.reference).value_or(0);
    request.scale.vref = Volts(texts.vref);
    request.scale.vcc = Volts(texts.vcc);
    request.selftest.vcc = request.scale.vcc;
    const auto comma = texts.led_bits.find(',');
    // Both dereferences rely on the --led-bits check or on the default. With "PORTB.6,PORTB.7" the
    // comma is at 7, which leaves "PORTB.6" and "PORTB.7".
    request.selftest.led_bits = {*ParsePortBit(texts.led_bits.substr(0, comma)),
                                 *ParsePortBit(texts.led_bits.substr(comma + 1))};
}

std::string CheckWords(const Words& rest, const std::string& command, const OptionTexts& texts,
                       Request& request) {
    // Each command's function stores its words in the request and returns the problem, if there is
    // one. Commands without a case accept no words at all.
    switch (request.action) {
        case Action::kLed:
            return ParseLed(rest, request);
        case Action::kDac:
            return ParseDac(rest, request);
        case Action::kRef:
            return ParseRef(rest, request);
        case Action::kPortsWrite:
            return ParseAssignments(rest, request);
        case Action::kLcd:
            // Any number of lines is accepted, none included.
            request.lines = rest;
            return "";
        case Action::kLink:
            return CheckLink(rest, request);
        case Action::kRecords:
            return CheckRecords(rest, texts.records, request);
        default:
            return NoArguments(rest, command);
    }
}

// The whole command line: the commands of the table with their options and words. The
// options write into request and texts, the words of any command into rest.
void Describe(CLI::App& app, Request& request, OptionTexts& texts, Words& rest) {
    // CLI11 subcommands copy the formatter and help flag that the main program has when they are
    // created, so both are set before the loop.
    app.formatter(std::make_shared<HelpLayout>());
    app.description("Talks to a KelvoM board from the shell, opening the port once per call.\n");
    app.set_help_flag("-h,--help", "this text, or after a command its options");
    // Words that fit nowhere are kept instead of raising an error in CLI11, so that ParseRequest
    // can word the message itself.
    app.allow_extras();
    // Zero commands is allowed here for the same reason: ParseRequest then tells an unknown
    // command from a missing one.
    app.require_subcommand(0, 1);
    app.add_flag("--json", request.json, "print one JSON object (with \"ok\") instead of text");
    app.add_option("--port", request.port,
                   std::string("the port to talk to:\n") + PortTexts().port_usage)
        ->option_text("NAME");
    for (const Command& command : Commands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.summary);
        sub->group(NeedsPort(command.action) ? "With --port NAME" : "Commands");
        if (command.summary.empty()) sub->group("");  // a command this system does not have
        // Lets the main options stand after the command too, as in "info --port COM1".
        sub->fallthrough();
        sub->allow_extras();
        // Takes any number of words, and the empty group hides it from the help, where the table's
        // own argument text stands instead. All commands write to the same list.
        sub->add_option("arguments", rest)->expected(0, -1)->group("");
        // Captures the table's element by reference, which outlives the parser. This is the link
        // from the command's name to its action.
        sub->parse_complete_callback([&request, &command] { request.action = command.action; });
        if (command.action == Action::kAdc) AddScaleOptions(*sub, texts);
        if (command.action == Action::kLog) AddLogOptions(*sub, request, texts);
        if (command.action == Action::kSelftest) {
            AddSelftestOptions(*sub, request, texts);
            AddRecordOptions(*sub, request, texts.records);
        }
        if (command.action == Action::kRecords) {
            AddRecordsOptions(*sub, request, texts.records);
        }
        if (command.action == Action::kLink) AddLinkOptions(*sub, request);
    }
    // Last: a command made afterwards would take this footer as its own.
    app.footer(
        R"(Every command with --port first asks for the board's identity in the same opening: when
no board answers, nothing else is sent.

Exit status: 0 done, 1 no board answers (or it stopped answering, or a self-test step
failed), 2 bad arguments.

)" + std::string(PortTexts().names_help));
}

std::string Overview(const CLI::App& app) {
    // Asks the formatter directly, because app.help() hands over to the chosen subcommand and
    // "kelvo-cli help" would then describe only itself.
    return app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
}

}  // namespace

bool NeedsPort(Action action) {
    // Names the exceptions, so a newly added action needs a port until it is listed here.
    return action != Action::kHelp && action != Action::kList && action != Action::kSearch &&
           action != Action::kLink && action != Action::kRecords;
}

ParsedRequest ParseRequest(const std::vector<std::string>& arguments) {
    Request request;
    OptionTexts texts;
    Words rest;
    CLI::App app("", "kelvo-cli");
    Describe(app, request, texts, rest);

    // Everything after "--" is a word of the command, however it looks; CLI11 would hand such
    // words back to the main program once the command has words already.
    const auto marker = std::find(arguments.begin(), arguments.end(), "--");
    // Without a marker the list stays empty; stepping one past the end would be invalid. For "lcd
    // -- -5 C" it holds "-5" and "C".
    const Words after_marker(marker == arguments.end() ? marker : marker + 1, arguments.end());
    // CLI11 wants a vector of arguments last word first. The reverse iterator made from the marker
    // starts at the word before it, so "lcd A -- -B" yields "A", "lcd".
    std::vector<std::string> reversed(std::make_reverse_iterator(marker), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        const auto chosen = app.get_subcommands();
        request.action = Action::kHelp;
        // app.help() describes the chosen command, which is wanted for "adc --help"; without a
        // command, or after "help", the overview is shown.
        request.help =
            chosen.empty() || chosen.front()->get_name() == "help" ? Overview(app) : app.help();
        return {request, ""};
    } catch (const CLI::ArgumentMismatch& error) {
        // ArgumentMismatch derives from ParseError, so its handler has to stand first or the
        // special wording for --port would never be used.
        return Wrong(MissingValue(error));
    } catch (const CLI::ParseError& error) {
        return Wrong(error.what());
    }

    const Words unplaced = app.remaining(true);  // what CLI11 could not place
    // Unknown options are reported before a missing command, so a mistyped option given alone is
    // named instead of "no command given".
    for (const std::string& word : unplaced) {
        if (IsOption(word)) return Wrong("unknown option \"" + word + "\"");
    }
    const auto chosen = app.get_subcommands();
    if (chosen.empty()) {
        if (!unplaced.empty()) return Wrong("unknown command \"" + unplaced.front() + "\"");
        if (!after_marker.empty()) return Wrong("the command comes before \"--\"");
        return Wrong("no command given");
    }
    const std::string command = chosen.front()->get_name();
    // Appended behind the words CLI11 collected, which keeps the order as typed.
    rest.insert(rest.end(), after_marker.begin(), after_marker.end());
    // Help returns before the checks, so a stray --port or extra word does not stop it.
    if (request.action == Action::kHelp) {
        request.help = Overview(app);
        return {request, ""};
    }
    ApplyTexts(texts, request);
    // From here on each check runs only while no problem is known, so the message is about the
    // first one and later checks can rely on the earlier ones.
    std::string problem = CheckPort(request, command);
    if (problem.empty()) problem = CheckWords(rest, command, texts, request);
    if (problem.empty() && request.action == Action::kLog) problem = CheckLog(texts, request);
    if (problem.empty() && request.action == Action::kSelftest) {
        problem = CheckRecord(texts.records, request);
    }
    if (!problem.empty()) return Wrong(problem);
    return {request, ""};
}

std::string CliUsage() {
    // Nothing is parsed here. These objects exist because Describe binds options to them by
    // reference, and they must live until the overview is made.
    Request request;
    OptionTexts texts;
    Words rest;
    CLI::App app("", "kelvo-cli");
    Describe(app, request, texts, rest);
    return Overview(app);
}

}  // namespace kelvo::cli
