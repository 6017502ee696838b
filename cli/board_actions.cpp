/*
 * Runs one command against a board within a single opening of the port. RunOnBoard asks for the
 * identity and hands over to Act only when a KelvoM answered; Act then chooses by action. The
 * branches share the open ComPort and one Outcome, which collects the shell text and the JSON side
 * by side. A failed read sets the error and exit code instead of a result, while commands that
 * only send describe what was sent.
 */
#include "board_actions.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "adc_scale.h"
#include "board.h"
#include "board_words.h"
#include "command_words.h"
#include "decimal_mark.h"
#include "float_digits.h"
#include "register_image.h"
#include "register_names.h"
#include "value_text.h"

namespace kelvo::cli {
namespace {

// Sets only the exit code and the error. Callers come here before adding any result text, so a
// failed read never leaves half a table behind.
void NoAnswer(Outcome& outcome, const std::string& port, const std::string& what) {
    outcome.exit_code = kExitNoBoard;
    outcome.error = StoppedAnsweringWords(port, what);
}

// Prints one row per kind of register and one column per port, and collects the same twelve values
// under their register names for the JSON.
void ShowRegisters(RegisterImage registers, Outcome& outcome) {
    nlohmann::json values = nlohmann::json::object();
    outcome.text += "      B     C     D     E\n";
    for (int run = 0; run < 3; ++run) {
        static constexpr std::array<const char*, 3> kRuns = {"PORT", "DDR ", "PIN "};
        outcome.text += kRuns[static_cast<std::size_t>(run)];
        for (int port = 0; port < 4; ++port) {
            // The image counts PORTB..PORTE as 0..3, the DDR registers as 4..7 and the PIN
            // registers as 8..11: run 1 with port 2 gives 6, which is DDRD.
            const int index = run * 4 + port;
            outcome.text += "  " + core::RegisterText(ImageRegister(registers, index));
            values[std::string(kRegisterNames[static_cast<std::size_t>(index)])] =
                ImageRegister(registers, index);
        }
        outcome.text += "\n";
    }
    outcome.json["registers"] = values;
}

// The reference goes to the board first, as the window sends it before it reads.
void ShowAdc(const Request& request, ComPort& port, Outcome& outcome) {
    BoardSetAdcRef(port, request.scale.reference);
    AdcValues values{};
    if (!BoardReadAdc(port, values)) return NoAnswer(outcome, request.port, "ADC");
    const float reference = ReferenceVolts(request.scale);
    const std::array<float, 8> volts = AdcVoltages(values, reference);
    const std::string mark = DisplayDecimalMark();
    nlohmann::json codes = nlohmann::json::array();
    nlohmann::json voltages = nlohmann::json::array();
    for (std::size_t channel = 0; channel < values.size(); ++channel) {
        char line[48];
        // The code is padded to four places so that the volts line up: 7 takes as much room as
        // 1023.
        std::snprintf(line, sizeof line, "ADC%zu  %s  %4u  ", channel,
                      core::AdcCodeText(values[channel]).c_str(),
                      static_cast<unsigned>(values[channel]));
        outcome.text += line + core::VoltageText(volts[channel], mark) + "\n";
        codes.push_back(values[channel]);
        // A float put straight into the JSON would be widened to double and show its binary tail,
        // e.g. 0.1 as 0.10000000149011612.
        voltages.push_back(core::ShortestDouble(volts[channel]));
    }
    const std::string name = ReferenceName(request.scale.reference);
    outcome.text += "Reference " + name + ": " + core::VoltageText(reference, mark) + "\n";
    outcome.json["adc"] = codes;
    outcome.json["volts"] = voltages;
    outcome.json["reference"] = name;
    outcome.json["reference_volts"] = core::ShortestDouble(reference);
}

// Fills all three banks of the image in place. After false the image must be neither shown nor
// written back, so each caller in Act returns at once.
bool ReadRegisters(ComPort& port, RegisterImage& registers) {
    return BoardReadPorts(port, registers.port, registers.ddr, registers.pin);
}

// Expects an open port whose identity was accepted. The identity is passed in, so info prints it
// without asking the board again.
void Act(const Request& request, ComPort& port, const std::string& identity, Outcome& outcome) {
    switch (request.action) {
        case Action::kInfo: {
            const std::string crystal = BoardGetXtal(port);
            outcome.text = "Identity: " + identity + "\nXTAL: " + crystal + "\n";
            outcome.json["identity"] = identity;
            outcome.json["crystal"] = crystal;
            return;
        }
        case Action::kTime: {
            // Taken once, so the board, the text and the JSON all carry the same second.
            const std::uint32_t seconds =
                SecondsSinceLocalMidnight(std::chrono::system_clock::now());
            BoardSetTimeOfDay(port, seconds);
            outcome.text = "Clock set to " + core::TimeOfDayText(seconds) + "\n";
            outcome.json["time"] = core::TimeOfDayText(seconds);
            outcome.json["seconds"] = seconds;
            return;
        }
        case Action::kAdc:
            return ShowAdc(request, port, outcome);
        case Action::kPorts: {
            RegisterImage registers;
            if (!ReadRegisters(port, registers))
                return NoAnswer(outcome, request.port, "registers");
            return ShowRegisters(registers, outcome);
        }
        case Action::kPortsWrite: {
            // The write sends whole banks, not single registers, so the present values are read
            // first; without that, registers the user did not name would be overwritten with
            // whatever the fresh image holds.
            RegisterImage registers;
            if (!ReadRegisters(port, registers))
                return NoAnswer(outcome, request.port, "registers");
            for (const RegisterAssignment& assignment : request.assignments) {
                ImageRegister(registers, assignment.index) = assignment.value;
            }
            BoardWritePorts(port, registers.port, registers.ddr, registers.pin);
            // Read again into the same image, so that the table shows what the board reports after
            // the write and not merely what was requested.
            if (!ReadRegisters(port, registers))
                return NoAnswer(outcome, request.port, "registers");
            return ShowRegisters(registers, outcome);
        }
        // Both setters have the same signature, so the conditional picks the function and one call
        // serves either LED; any number but 1 goes to LED2.
        case Action::kLed:
            (request.led == 1 ? BoardSetLed1 : BoardSetLed2)(port, request.on);
            outcome.text = "LED" + std::to_string(request.led) + (request.on ? " on\n" : " off\n");
            outcome.json["led"] = request.led;
            outcome.json["on"] = request.on;
            return;
        case Action::kLcd: {
            BoardWriteLcd(port, request.lines);
            nlohmann::json lines = nlohmann::json::array();
            for (const std::string& line : request.lines) lines.push_back(line);
            outcome.text = "LCD text sent (" + std::to_string(request.lines.size()) + " line" +
                           (request.lines.size() == 1 ? ")\n" : "s)\n");
            outcome.json["lines"] = lines;
            return;
        }
        case Action::kDac:
            BoardSetDac(port, request.dac_mode, request.dac_minimum, request.dac_maximum);
            outcome.text = "DAC " + DacModeName(request.dac_mode);
            // Mode 0 prints no level, mode 1 only the minimum, and higher modes the range, e.g.
            // "10..200". The JSON carries both levels in every mode.
            if (request.dac_mode == 1) outcome.text += " " + std::to_string(request.dac_minimum);
            if (request.dac_mode >= 2) {
                outcome.text += " " + std::to_string(request.dac_minimum) + ".." +
                                std::to_string(request.dac_maximum);
            }
            outcome.text += "\n";
            outcome.json["mode"] = DacModeName(request.dac_mode);
            outcome.json["minimum"] = request.dac_minimum;
            outcome.json["maximum"] = request.dac_maximum;
            return;
        case Action::kRef:
            BoardSetAdcRef(port, request.reference);
            outcome.text = "ADC reference " + ReferenceName(request.reference) + "\n";
            outcome.json["reference"] = ReferenceName(request.reference);
            return;
        case Action::kQuit:
            BoardQuit(port);
            outcome.text = "Told the board that the PC is leaving\n";
            return;
        // An action without a case above sends nothing after the identity request and leaves only
        // the port in the outcome.
        default:
            return;
    }
}

}  // namespace

Outcome RunOnBoard(const Request& request) {
    Outcome outcome;
    outcome.json["port"] = request.port;
    ComPort port;
    if (!OpenComPort(port, request.port)) {
        // The port is closed on every way out of this function, the failed opening included.
        CloseComPort(port);
        outcome.exit_code = kExitNoBoard;
        outcome.error = request.port + ": the port does not open (kelvo-cli list tells why)";
        return outcome;
    }
    const std::string identity = BoardGetId(port);
    // Anything but a KelvoM identity ends here, so a foreign device on the port gets no command.
    if (!IsKelvoIdentity(identity)) {
        outcome.exit_code = kExitNoBoard;
        outcome.error = NoBoardWords(request.port, identity);
    } else {
        Act(request, port, identity, outcome);
    }
    CloseComPort(port);
    return outcome;
}

}  // namespace kelvo::cli
