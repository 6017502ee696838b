#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db_target.h"
#include "store.h"

namespace kelvo::cli {

enum class Action {
    kHelp,
    kList,
    kSearch,
    kLink,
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
    kLog,
    kSelftest,
    kRecords,  // needs no port
};

struct RegisterAssignment {
    int index;  // in the order of the register image
    std::uint8_t value;
};

// The reference the ADC codes are converted under, as in the window's ADC panel.
struct AdcScale {
    int reference = 0;       // 0 AREF, 1 AVCC, 2 IntRef
    long double vref = 5.0;  // the voltage on AREF
    long double vcc = 5.0;   // the supply, AVCC
};

struct LogSettings {
    int period_ms = 1000;
    std::optional<long> count;         // rows, then stop
    std::optional<double> duration_s;  // seconds, then stop
    std::string output;                // a file; empty for stdout
    bool registers = false;
    char delimiter = ',';
    std::string decimal = ".";  // UTF-8, as core's CsvFormat takes it
    int give_up = 0;            // missed polls in a row before giving up; 0 never
    int watch_channel = 0;
};

// A bit of a port register: PORTB bit 6 is {0, 6}.
struct PortBit {
    int port = 0;  // 0 B, 1 C, 2 D, 3 E
    int bit = 0;
};

struct SelftestSettings {
    std::array<PortBit, 2> led_bits{{{0, 6}, {0, 7}}};
    int loop_channel = 0;
    int tolerance = 4;
    long double vcc = 5.0;
};

// What a self-test keeps of its run. With no serial number nothing is kept.
struct RecordSettings {
    std::string serial;  // "-": one line read from stdin, as a barcode scanner types it
    std::string operator_name;
    std::string station;  // the host name unless given
    std::string note;
    records::DbTarget target;
};

// "records": what is read from the records, and how it is given.
struct RecordsRequest {
    std::string verb = "list";  // list, show, export, yield, sync, report
    std::string subject;        // show: a run's id or a serial number
    records::RunFilter filter;
    bool csv = false;                     // export
    std::string output;                   // report: the page's file
    std::optional<std::string> language;  // report: "ru" or "en"; else the program's rule
    records::DbTarget target;
};

struct LinkSettings {
    std::string port;    // "COMn" as typed
    std::string device;  // empty with remove
    bool remove = false;
};

// One call of kelvo-cli, checked.
struct Request {
    Action action = Action::kHelp;
    bool json = false;
    std::string port;  // "COMn" or an absolute device path; for the actions after kLink
    std::vector<RegisterAssignment> assignments;  // kPortsWrite
    int led = 1;                                  // kLed
    bool on = false;                              // kLed
    std::vector<std::string> lines;               // kLcd, UTF-8
    int dac_mode = 0;                             // kDac, 0..4
    std::uint8_t dac_minimum = 0;
    std::uint8_t dac_maximum = 255;
    int reference = 0;  // kRef: 0 AREF, 1 AVCC, 2 IntRef
    AdcScale scale;     // kAdc, kLog
    LogSettings log;
    SelftestSettings selftest;
    RecordSettings record;
    RecordsRequest records;
    LinkSettings link;
    std::string help;  // kHelp: the text asked for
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

}  // namespace kelvo::cli
