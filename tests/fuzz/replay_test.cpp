// The stored fuzz inputs, the seed corpus and every input that once failed, fed through the same
// checks as the libFuzzer targets, with the normal compiler and sanitizers.

#include "fuzz/checks.h"
#include "fuzz/schemecheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace strovik::fuzz {
namespace {

namespace fs = std::filesystem;

struct Target {
    const char *name;
    std::string (*check)(std::string_view);
};

const Target kTargets[] = {
    {"project", checkProjectFile},   {"settings", checkSettingsFile}, {"typedtext", checkTypedText},
    {"numbertext", checkNumberText}, {"scheme", checkSchemeBuild},
};

void PrintTo(const Target &target, std::ostream *os) {
    *os << target.name;
}

std::string fileBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryStoredInputPassesItsChecks) {
    const fs::path root = fs::path(STROVIK_SOURCE_DIR) / "fuzz";
    int inputs = 0;
    for (const char *folder : {"corpus", "regressions"}) {
        const fs::path dir = root / folder / GetParam().name;
        if (!fs::exists(dir))
            continue;
        for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(GetParam().check(fileBytes(entry.path())), "");
            ++inputs;
        }
    }
    // The seed corpus is part of the repository: an empty folder means it went missing.
    EXPECT_GT(inputs, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace strovik::fuzz
