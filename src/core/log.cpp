#include "log.hpp"

#include <cstdio>
#include <string>

namespace pelnor {

Log Log::toStandardError() {
    auto write = [](std::string_view text) {
        std::string line(text);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);  // one write per line: lines never interleave
    };
    return Log(write, write);
}

}  // namespace pelnor
