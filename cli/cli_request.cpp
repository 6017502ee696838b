#include "cli_request.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "port_names.h"
#include "register_names.h"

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

ParsedRequest ParseRequest(const std::vector<std::string>& arguments) {
    Request request;
    Words words;
    bool options_done = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_done || argument.empty() || argument[0] != '-' || argument == "-") {
            words.push_back(argument);
        } else if (argument == "--") {
            options_done = true;
        } else if (argument == "--help" || argument == "-h") {
            return {Request{}, ""};
        } else if (argument == "--json") {
            request.json = true;
        } else if (argument == "--port") {
            if (i + 1 == arguments.size()) return Wrong("--port needs a port name, e.g. COM1");
            request.port = arguments[++i];
        } else if (argument.rfind("--port=", 0) == 0) {
            request.port = argument.substr(7);
        } else {
            return Wrong("unknown option \"" + argument + "\"");
        }
    }
    if (words.empty()) return Wrong("no command given");

    static const std::map<std::string, Action> kActions = {{"list", Action::kList},
                                                           {"search", Action::kSearch},
                                                           {"info", Action::kInfo},
                                                           {"time", Action::kTime},
                                                           {"adc", Action::kAdc},
                                                           {"ports", Action::kPorts},
                                                           {"ports-write", Action::kPortsWrite},
                                                           {"led", Action::kLed},
                                                           {"lcd", Action::kLcd},
                                                           {"dac", Action::kDac},
                                                           {"ref", Action::kRef},
                                                           {"quit", Action::kQuit},
                                                           {"help", Action::kHelp}};
    const auto found = kActions.find(words[0]);
    if (found == kActions.end()) return Wrong("unknown command \"" + words[0] + "\"");
    request.action = found->second;
    const Words rest(words.begin() + 1, words.end());

    if (NeedsPort(request.action)) {
        if (request.port.empty()) {
            return Wrong(words[0] +
                         " needs --port NAME (e.g. --port COM1; kelvo-cli search finds it)");
        }
        if (!ComPortNumber(request.port) && request.port.front() != '/') {
            return Wrong("\"" + request.port +
                         "\" is not a port name (COM1, COM2, ... or a device path)");
        }
    } else if (!request.port.empty()) {
        return Wrong(words[0] + " looks at COM1 to COM8 and takes no --port");
    }

    std::string problem;
    switch (request.action) {
        case Action::kLed:
            problem = ParseLed(rest, request);
            break;
        case Action::kDac:
            problem = ParseDac(rest, request);
            break;
        case Action::kRef:
            problem = ParseRef(rest, request);
            break;
        case Action::kPortsWrite:
            problem = ParseAssignments(rest, request);
            break;
        case Action::kLcd:
            request.lines = rest;
            break;
        default:
            problem = NoArguments(rest, words[0]);
            break;
    }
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
    return R"(Usage: kelvo-cli [--json] list | search
       kelvo-cli [--json] --port NAME COMMAND [ARGUMENTS]

Talks to a KelvoM board from the shell, opening the port once per call.

  list                     COM1 to COM8: the device each name leads to and its state
                           (missing, not a serial device, permission denied, busy, free)
                           and whether a board answers there
  search                   the first of COM1 to COM8 whose board answers

With --port NAME (COM1 ... COM8, any letter case, or a device path such as /dev/ttyUSB0):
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
Ports: COMn is the link $XDG_CONFIG_HOME/_KV-Tools/KelvoM/ports/COMn when there is one,
otherwise the n-th serial device of this computer (ttyUSB, ttyACM, then fitted ttyS).
)";
}

}  // namespace kelvo::cli
