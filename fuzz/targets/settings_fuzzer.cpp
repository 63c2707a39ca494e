/*
 * Hands each libFuzzer input to checkSettingsFile; a returned problem is printed and turned into
 * an abort, which libFuzzer records as a crash.
 */
#include "fuzz/checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string problem =
        strovik::fuzz::checkSettingsFile({reinterpret_cast<const char *>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "checkSettingsFile: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
