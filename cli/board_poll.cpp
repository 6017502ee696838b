/*
 * Polls a board once in a single opening of the port and returns trouble as text in the result.
 * Ask stops at the first request that fails, so after a problem the codes or registers may be
 * unfilled and must not be used.
 */
#include "board_poll.h"

namespace kelvo::cli {
namespace {

std::string Ask(ComPort& port, std::optional<int> reference, bool read_registers,
                PollResult& result) {
    const std::string identity = BoardGetId(port);
    if (identity.empty()) return "no answer";
    if (!IsKelvoIdentity(identity)) return "the answer \"" + identity + "\" is not a KelvoM's";
    // Goes out before the ADC request, so that the codes read next belong to the new reference.
    if (reference) BoardSetAdcRef(port, *reference);
    if (!BoardReadAdc(port, result.codes)) return "the ADC reply did not come whole";
    if (read_registers &&
        !BoardReadPorts(port, result.registers.port, result.registers.ddr, result.registers.pin)) {
        return "the register reply did not come whole";
    }
    return "";
}

}  // namespace

PollResult PollBoard(const std::string& port_name, std::optional<int> reference,
                     bool read_registers) {
    PollResult result;
    ComPort port;
    result.problem = OpenComPort(port, port_name) ? Ask(port, reference, read_registers, result)
                                                  : "the port does not open";
    CloseComPort(port);
    return result;
}

}  // namespace kelvo::cli
