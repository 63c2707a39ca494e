#pragma once

// The largest project file the counts allow: 65535 nodes with all three loads, 65535 elements,
// 65535 prescribed displacements and 65535 loaded elements, laid out as the keyboard entry writer
// lays a file out. The reader, writer, table and solver benchmarks use it.

#include <initializer_list>
#include <string>

namespace strovik::bench {

inline constexpr int kItems = 65535;

// Number texts as the project-file writers produce them (8 significant digits, "E" exponents
// without a plus sign), varied so that no branch predictor learns the file.
inline const char *const kLoadTexts[] = {"12.345678",    "-0.0025", "2.1E11", "-150", "0.33333333",
                                         "1.2345679E08", "-47.5",   "1E-05",  "3.75", "-1234.5678"};
inline const char *const kCoordinateTexts[] = {"0",   "1.5",   "3",  "4.5",   "6.0123456",
                                               "7.5", "-2.25", "12", "13.75", "100.125"};

inline std::string largestModelText() {
    std::string t;
    t.reserve(16 << 20);
    auto line = [&t](std::initializer_list<std::string> numbers) {
        for (const std::string &n : numbers) {
            t += t.empty() || t.back() == '\n' ? " " : "  ";
            t += n;
        }
        t += "\r\n";
    };
    auto text = [](int i) { return std::to_string(i); };

    line({text(kItems), "4", text(kItems)});
    t += "Наибольшая модель\r\n";
    line({text(kItems)});
    line({text(kItems)});
    line({"1"});
    line({text(kItems)});
    // Every component of the first 21845 nodes: codes 1..65535.
    for (int i = 1; i <= kItems; ++i)
        line({text(i), i % 7 == 0 ? "-0.0025" : "0"});
    for (int k = 0; k < kItems; ++k)
        line({kCoordinateTexts[k % 10], kCoordinateTexts[(k / 10) % 10], kLoadTexts[k % 10],
              kLoadTexts[(k + 3) % 10], kLoadTexts[(k + 7) % 10]});
    for (int e = 1; e <= kItems; ++e)
        line({text(e), text(e % kItems + 1), text(e % 3 + 1), text(e % 4 + 1)});
    for (int e = 1; e <= kItems; ++e)
        line({text(e % 3 + 1), "0.01", "0.0002", "2.1E11"});
    for (int e = 1; e <= kItems; ++e)
        line({text(e), text(e % 3 + 1), kLoadTexts[e % 10], e % 5 == 0 ? "1.5" : "0"});
    line({"0", "0", "0", "0"});
    return t;
}

} // namespace strovik::bench
