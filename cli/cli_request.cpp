#include "cli_request.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <CLI/CLI.hpp>

#include "register_names.h"
#include "system_ports.h"

namespace kelvo::cli {
namespace {

constexpr std::array<const char*, 5> kDacModes = {"off", "level", "sawtooth", "triangle", "square"};
constexpr std::array<const char*, 3> kReferences = {"AREF", "AVCC", "IntRef"};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

ParsedRequest Wrong(std::string error) {
    return {std::nullopt, std::move(error)};
}

// Index of a name in a list (any letter case), or the number itself when it is in range.
template <std::size_t N>
std::optional<int> Choice(const std::string& word, const std::array<const char*, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (Lower(word) == Lower(names[i])) return static_cast<int>(i);
    }
    if (word.size() == 1 && word[0] >= '0' && static_cast<std::size_t>(word[0] - '0') < N) {
        return word[0] - '0';
    }
    return std::nullopt;
}

template <std::size_t N>
std::string Listed(const std::array<const char*, N>& names) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) text += (i == 0 ? "" : "|") + std::string(names[i]);
    return text;
}

using Words = std::vector<std::string>;

std::string ParseLed(const Words& words, Request& request) {
    if (words.size() != 2) return "led wants a number and a state: led 1|2 on|off";
    if (words[0] != "1" && words[0] != "2") return "led: \"" + words[0] + "\" is not 1 or 2";
    const std::string state = Lower(words[1]);
    if (state != "on" && state != "off") return "led: \"" + words[1] + "\" is not on or off";
    request.led = words[0][0] - '0';
    request.on = state == "on";
    return "";
}

std::string ParseDac(const Words& words, Request& request) {
    if (words.empty() || words.size() > 3) return "dac wants a mode and up to two levels";
    const auto mode = Choice(words[0], kDacModes);
    if (!mode) return "dac: \"" + words[0] + "\" is not a mode (" + Listed(kDacModes) + ")";
    request.dac_mode = *mode;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto level = ParseByte(words[i]);
        if (!level) return "dac: the level \"" + words[i] + "\" is not 0..255";
        (i == 1 ? request.dac_minimum : request.dac_maximum) = *level;
    }
    return "";
}

std::string ParseRef(const Words& words, Request& request) {
    if (words.size() != 1) return "ref wants one reference: " + Listed(kReferences);
    const auto reference = Choice(words[0], kReferences);
    if (!reference) {
        return "ref: \"" + words[0] + "\" is not a reference (" + Listed(kReferences) + ")";
    }
    request.reference = *reference;
    return "";
}

std::string ParseAssignments(const Words& words, Request& request) {
    if (words.empty()) return "ports-write wants at least one REGISTER=VALUE, e.g. PORTB=0x40";
    std::array<bool, 12> named{};
    for (const std::string& word : words) {
        const auto equals = word.find('=');
        if (equals == std::string::npos)
            return "ports-write: \"" + word + "\" is not REGISTER=VALUE";
        const auto index = RegisterIndex(word.substr(0, equals));
        if (!index) {
            return "ports-write: \"" + word.substr(0, equals) +
                   "\" is not a register (PORTB..PORTE, DDRB..DDRE, PINB..PINE)";
        }
        const auto value = ParseByte(word.substr(equals + 1));
        if (!value) return "ports-write: \"" + word.substr(equals + 1) + "\" is not 0..255";
        if (named[static_cast<std::size_t>(*index)]) {
            return "ports-write: " + std::string(kRegisterNames[static_cast<std::size_t>(*index)]) +
                   " is named twice";
        }
        named[static_cast<std::size_t>(*index)] = true;
        request.assignments.push_back({*index, *value});
    }
    return "";
}

std::string NoArguments(const Words& words, const std::string& command) {
    return words.empty() ? "" : command + " takes no arguments";
}

}  // namespace

bool NeedsPort(Action action) {
    return action != Action::kHelp && action != Action::kList && action != Action::kSearch;
}

namespace {

struct Command {
    const char* name;
    Action action;
    const char* summary;
};

const std::array<Command, 13> kCommands = {{
    {"list", Action::kList, PortTexts().list_summary},
    {"search", Action::kSearch, "the first of COM1 to COM8 whose board answers"},
    {"info", Action::kInfo, "the board's identity and crystal texts"},
    {"time", Action::kTime, "set the board's clock to this computer's time of day"},
    {"adc", Action::kAdc, "read the eight ADC inputs"},
    {"ports", Action::kPorts, "read the PORT, DDR and PIN registers of ports B to E"},
    {"ports-write", Action::kPortsWrite, "change the named registers, keeping the others"},
    {"led", Action::kLed, "switch LED1 or LED2: led 1|2 on|off"},
    {"lcd", Action::kLcd, "show text on the LCD"},
    {"dac", Action::kDac, "set the DAC: dac MODE [MIN [MAX]]"},
    {"ref", Action::kRef, "select the ADC reference: ref AREF|AVCC|IntRef"},
    {"quit", Action::kQuit, "tell the board that the PC is leaving"},
    {"help", Action::kHelp, "the overview of all commands"},
}};

bool IsOption(const std::string& word) {
    return word.size() > 1 && word[0] == '-';
}

std::string MissingValue(const CLI::ArgumentMismatch& error) {
    const std::string message = error.what();
    if (message.rfind("--port", 0) == 0) return "--port needs a port name, e.g. COM1";
    return message;
}

std::string CheckPort(const Request& request, const std::string& command) {
    if (NeedsPort(request.action)) {
        if (request.port.empty()) {
            return command + " needs --port NAME (e.g. --port COM1; kelvo-cli search finds it)";
        }
        if (!IsPortName(request.port)) {
            return "\"" + request.port + "\" is not a port name (" + PortTexts().port_names + ")";
        }
    } else if (!request.port.empty()) {
        return command + " looks at COM1 to COM8 and takes no --port";
    }
    return "";
}

std::string CheckWords(const Words& rest, const std::string& command, Request& request) {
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
            request.lines = rest;
            return "";
        default:
            return NoArguments(rest, command);
    }
}

}  // namespace

ParsedRequest ParseRequest(const std::vector<std::string>& arguments) {
    Request request;
    CLI::App app("Talks to a KelvoM board from the shell.", "kelvo-cli");
    app.allow_extras();
    app.require_subcommand(0, 1);
    app.add_flag("--json", request.json, "print one JSON object (with \"ok\") instead of text");
    app.add_option("--port", request.port, PortTexts().port_option);
    Words rest;
    for (const Command& command : kCommands) {
        CLI::App* sub = app.add_subcommand(command.name, command.summary);
        sub->fallthrough();
        sub->allow_extras();
        sub->add_option("arguments", rest, command.summary)->expected(0, -1);
        sub->parse_complete_callback([&request, &command] { request.action = command.action; });
    }

    // Everything after "--" is a word of the command, however it looks; CLI11 would hand such
    // words back to the main program once the command has words already.
    const auto marker = std::find(arguments.begin(), arguments.end(), "--");
    const Words after_marker(marker == arguments.end() ? marker : marker + 1, arguments.end());
    std::vector<std::string> reversed(std::make_reverse_iterator(marker), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        const auto chosen = app.get_subcommands();
        request.action = Action::kHelp;
        request.help =
            chosen.empty() || chosen.front()->get_name() == "help" ? CliUsage() : app.help();
        return {request, ""};
    } catch (const CLI::ArgumentMismatch& error) {
        return Wrong(MissingValue(error));
    } catch (const CLI::ParseError& error) {
        return Wrong(error.what());
    }

    const Words unplaced = app.remaining(true);  // what CLI11 could not place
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
    rest.insert(rest.end(), after_marker.begin(), after_marker.end());
    if (request.action == Action::kHelp) {
        request.help = CliUsage();
        return {request, ""};
    }
    std::string problem = CheckPort(request, command);
    if (problem.empty()) problem = CheckWords(rest, command, request);
    if (!problem.empty()) return Wrong(problem);
    return {request, ""};
}

std::string DacModeName(int mode) {
    return mode >= 0 && mode < static_cast<int>(kDacModes.size())
               ? kDacModes[static_cast<std::size_t>(mode)]
               : "?";
}

std::string ReferenceName(int reference) {
    return reference >= 0 && reference < static_cast<int>(kReferences.size())
               ? kReferences[static_cast<std::size_t>(reference)]
               : "?";
}

std::string CliUsage() {
    const SystemPortTexts& ports = PortTexts();
    return R"(Usage: kelvo-cli [--json] list | search
       kelvo-cli [--json] --port NAME COMMAND [ARGUMENTS]

Talks to a KelvoM board from the shell, opening the port once per call.

  list                     )" +
           std::string(ports.list_usage) + R"(
  search                   the first of COM1 to COM8 whose board answers

With --port NAME ()" + ports.port_usage + R"():
  info                     the board's identity and crystal texts
  time                     set the board's clock to this computer's time of day
  adc                      read the eight ADC inputs (codes 0..1023)
  ports                    read the PORT, DDR and PIN registers of ports B to E
  ports-write REG=VALUE... change the named registers, keeping the others as read,
                           e.g. ports-write DDRC=0xFF PORTC=0b00001111
                           (values decimal, 0x hexadecimal or 0b binary)
  led 1|2 on|off           switch LED1 or LED2
  lcd [LINE...]            show text on the LCD (the first two lines fit; put -- before
                           a line that begins with "-")
  dac MODE [MIN [MAX]]     MODE off|level|sawtooth|triangle|square (or 0..4); levels
                           0..255, by default 0 and 255
  ref AREF|AVCC|IntRef     select the ADC reference
  quit                     tell the board that the PC is leaving

Every command with --port first asks for the board's identity in the same opening: when
no board answers, nothing else is sent.

Options:
  --port NAME              the port to talk to
  --json                   print one JSON object (with "ok") instead of text
  -h, --help               this text

Exit status: 0 done, 1 no board answers (or it stopped answering), 2 bad arguments.
)" + ports.names_help;
}

}  // namespace kelvo::cli
