#pragma once

#include <QString>

#include "com_port.h"

namespace kelvo {

// Opens the named port for one action, runs the action with it and closes the port before
// returning the action's result, so no field is ever touched with the port open. Whether the
// port opened is not examined: on a port that did not open every command fails at once.
template <typename Action>
auto WithPort(const QString& name, Action&& action) {
    ComPort port;
    OpenComPort(port, name.toStdString());
    struct Closer {
        ComPort& port;
        ~Closer() { CloseComPort(port); }
    } closer{port};
    return action(port);
}

}  // namespace kelvo
