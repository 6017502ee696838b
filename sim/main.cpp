// kelvo-sim: a simulated KelvoM board on a pseudo-terminal.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "host.h"
#include "sim_options.h"

// Bad options end the program with 2 before a port or link is set up; an exception while setting
// up or serving gives 1.
int main(int argc, char** argv) {
    using namespace kelvo::sim;
    const ParsedSimOptions parsed =
        ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "kelvo-sim: %s\nTry kelvo-sim --help.\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(SimUsage().c_str(), stdout);
        return 0;
    }
    try {
        // Declared inside the try block, so on an exception the host is destroyed before the
        // message is printed.
        SimulatorHost host(*parsed.options);
        host.Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvo-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
