/*
 * Tries the ports in ascending order and stops at the first KelvoM identity. Each port is closed
 * before its answer is judged, so a found one can be opened by the caller.
 */
#include "board_search.h"

#include "board.h"
#include "com_port.h"

namespace kelvo {

std::optional<FoundBoard> SearchComPorts() {
    for (int number = 1; number <= 8; ++number) {
        const std::string name = "COM" + std::to_string(number);
        ComPort port;
        std::string identity;
        if (OpenComPort(port, name)) identity = BoardGetId(port);
        CloseComPort(port);
        if (IsKelvoIdentity(identity)) return FoundBoard{name, identity};
    }
    return std::nullopt;
}

}  // namespace kelvo
