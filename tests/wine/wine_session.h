#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace kelvo::testing {

// One Wine prefix for the whole test run, made afresh in a folder of the build, with the
// server kept running between the programs. COM1..COM6 and COM8 are mapped in the prefix's
// registry to links of Ports() that a test points at a device (PointPort); COM7 is not
// mapped, so it does not exist. Only ever used inside scripts/private-dev.sh.
class WineSession {
  public:
    // Throws when the prefix cannot be made. On screen, windows go to the X display in
    // DISPLAY; otherwise Wine has no display at all.
    static void Start(const std::filesystem::path& folder, bool on_screen);
    static void Stop();

    // Runs a Windows program to its end; its output with "\r\n" turned into "\n".
    static Finished Run(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

    static std::filesystem::path Prefix();
    static std::filesystem::path Ports();

    // Makes COMn of the prefix lead to the device (or, given a path that does not exist, to
    // nowhere; Wine still opens such a port, and reads on it return at once).
    static void PointPort(int number, const std::filesystem::path& device);
};

// COM numbers of the prefix: those mapped, and the one left out.
inline constexpr int kMappedPorts[] = {1, 2, 3, 4, 5, 6, 8};
inline constexpr int kUnmappedPort = 7;

// Serial devices that this /dev holds; outside scripts/private-dev.sh the machine's own.
std::vector<std::string> SerialDevicesInDev();

}  // namespace kelvo::testing
