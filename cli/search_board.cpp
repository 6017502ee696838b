#include "list_ports.h"

#include "board.h"

namespace kelvo::cli {

Outcome SearchBoard() {
    Outcome outcome;
    for (int number = 1; number <= 8; ++number) {
        const std::string name = "COM" + std::to_string(number);
        ComPort port;
        std::string identity;
        if (OpenComPort(port, name)) identity = BoardGetId(port);
        CloseComPort(port);
        if (IsKelvoIdentity(identity)) {
            outcome.text = name + "  " + identity + "\n";
            outcome.json["port"] = name;
            outcome.json["identity"] = identity;
            return outcome;
        }
    }
    outcome.exit_code = kExitNoBoard;
    outcome.error = "no board answers on COM1 to COM8 (kelvo-cli list tells why)";
    return outcome;
}

}  // namespace kelvo::cli
