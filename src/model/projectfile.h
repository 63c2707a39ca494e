#pragma once

// The project data file (.dat) reader.

#include "model/model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

namespace strovik {

// What the reader asks of the program around it; every member may be left empty.
struct ReadHooks {
    std::function<void()> freeGlyphs;   // first step of the model reset
    std::function<void()> reportError;  // shows the read error message
    std::function<void()> afterReading; // sets the main window's caption (before the derivations)
};

// How the element blocks of a file are read. Automatic reads those of a large model on a second
// thread while the node blocks are read; the result is always that of reading the blocks one
// after the other, which Sequential does and Parallel (for any size) must match.
enum class ElementReading { Automatic, Sequential, Parallel };

// No project file comes near this size: the largest model the 16-bit counts allow takes under
// 20 MB as the writers lay it out. A larger file, or one that never ends (a device, an endless
// pipe), is a read error rather than an attempt to hold it all in memory.
inline constexpr std::uint64_t kLargestProjectFile = std::uint64_t(256) << 20;

inline constexpr const char *kReadErrorMessage = "Ошибка при чтении исходных данных";

// Said after a read of a file that ended while numbers were still due (Model::endedInBlock), with
// the block in which it ended as the file-format help names it; empty for a file that did not.
inline constexpr const char *kShortFileMessage =
    "Файл закончился раньше, чем ожидалось: недостающие числа прочитаны как 0.";
std::string shortFileMessage(const Model &m);
// What the reading of the file has to tell besides a read error, in order: that the file ended
// early, then the load lines the model could not hold as written (Model::readNotes).
std::vector<std::string> fileMessages(const Model &m);

// Reads the project file at path into the model. Returns false when a read error was reported;
// the model then holds what was read before the error, made consistent, and the derivations of
// the last steps have run as after a complete read.
bool ChtenieDat(Model &m, const std::string &path, const ReadHooks &hooks = {},
                ElementReading mode = ElementReading::Automatic);

// The same, from bytes already in memory (the file's whole content).
bool ChtenieDatFromBytes(Model &m, std::string_view bytes, const ReadHooks &hooks = {},
                         ElementReading mode = ElementReading::Automatic);

} // namespace strovik
