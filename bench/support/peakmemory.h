#pragma once

// The process's peak resident memory so far, as Linux reports it (VmHWM), in KiB; 0 where it
// cannot be read.

#include <fstream>
#include <string>

namespace strovik::bench {

inline long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace strovik::bench
