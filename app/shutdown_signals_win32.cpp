#include "shutdown_signals.h"

// Nothing to catch on Windows. kelvo-demo is a GUI program there: it has no console, so the
// console's control events (Ctrl+C, closing the console window) never reach it, and the end of
// a session comes as window messages (WM_QUERYENDSESSION, WM_ENDSESSION) that Qt takes care of.
// The C runtime's SIGTERM is never raised by the system.

namespace kelvo {

struct ShutdownSignals::Watch {};

ShutdownSignals::ShutdownSignals() = default;

ShutdownSignals::~ShutdownSignals() = default;

void ShutdownSignals::OnRequest(std::function<void()> /*handler*/) {}

}  // namespace kelvo
