#pragma once
#include <cstddef>
#include <string>

namespace engine {

// A file named on the command line, read whole. Only a regular file no larger than `largest` is read:
// opening a FIFO or a device would wait or read for ever, and a huge file would be held in memory.
class InputFile {
public:
    // The file's bytes in *text; false, with *error saying why in a few words, when it cannot be used.
    static bool Read(const std::string& path, std::size_t largest, std::string* text, std::string* error);
};

}  // namespace engine
