#include "log.hpp"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace pelnor {

std::string Log::escapeControls(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += "\\u00";
            out += hex[next >> 4];
            out += hex[next & 0xF];
            ++i;
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

Log Log::toStandardError() {
#ifdef _WIN32
    ::_setmode(::_fileno(stderr), _O_BINARY);  // lines end in "\n" there too, not CR LF
#endif
    auto write = [](std::string_view text) {
        std::string line(text);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);  // one write per line: lines never interleave
        std::fflush(stderr);                               // Windows' C library buffers it when it is not a console
    };
    return Log(write, write);
}

}  // namespace pelnor
