#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::cli {

enum class Action {
    kHelp,
    kList,
    kSearch,
    // These need --port.
    kInfo,
    kTime,
    kAdc,
    kPorts,
    kPortsWrite,
    kLed,
    kLcd,
    kDac,
    kRef,
    kQuit,
};

struct RegisterAssignment {
    int index;  // in the order of the register image
    std::uint8_t value;
};

// One call of kelvo-cli, checked.
struct Request {
    Action action = Action::kHelp;
    bool json = false;
    std::string port;  // "COMn" or an absolute device path; for the actions after kSearch
    std::vector<RegisterAssignment> assignments;  // kPortsWrite
    int led = 1;                                  // kLed
    bool on = false;                              // kLed
    std::vector<std::string> lines;               // kLcd, UTF-8
    int dac_mode = 0;                             // kDac, 0..4
    std::uint8_t dac_minimum = 0;
    std::uint8_t dac_maximum = 255;
    int reference = 0;  // kRef: 0 AREF, 1 AVCC, 2 IntRef
    std::string help;   // kHelp: the text asked for
};

struct ParsedRequest {
    std::optional<Request> request;
    std::string error;  // why the arguments do not make a request
};

// Reads the arguments (without the program name). Options may come anywhere before "--".
// "--help" gives the overview, or after a command that command's own options.
ParsedRequest ParseRequest(const std::vector<std::string>& arguments);

bool NeedsPort(Action action);

std::string CliUsage();

// Names as the program's lists show them.
std::string DacModeName(int mode);
std::string ReferenceName(int reference);

}  // namespace kelvo::cli
