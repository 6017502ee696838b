/*
 * Opens one port, stores the identity it answers and whether that is a KelvoM board's, then closes
 * it.
 */
#include "port_survey.h"

#include "board.h"

namespace kelvo::cli {

void AskPort(PortReport& report, const std::string& open_as) {
    ComPort port;
    if (OpenComPort(port, open_as, report.failure)) {
        report.identity = BoardGetId(port);
        report.board = IsKelvoIdentity(report.identity);
    }
    CloseComPort(port);
}

}  // namespace kelvo::cli
