#pragma once

#include <fstream>
#include <string>

namespace kelvo::bench {

// The process's resident memory now (VmRSS), in bytes.
inline double ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

}  // namespace kelvo::bench
