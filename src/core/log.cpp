#include "log.hpp"

#include "text/utf8_start.hpp"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace pelnor {

// For each kind and address, when a line last went out and how many were
// left out since. Bounded: past `most` entries, those whose second is over
// go, and if that is not enough, all of them (a flood of spoofed addresses
// then shows a line per address and second at most, still).
struct Log::Repeats {
    using Clock = std::chrono::steady_clock;
    struct Entry {
        Clock::time_point second;  // when the current second began
        std::size_t shown = 0;     // lines that went out in it
        std::size_t leftOut = 0;   // since the last that went out
    };
    static constexpr std::size_t perSecond = 5;
    static constexpr std::size_t most = 4096;
    std::mutex lock;
    std::unordered_map<std::string, Entry> entries;
};

Log::Log(Sink lines, Sink reports)
    : m_lines(std::move(lines)), m_reports(std::move(reports)), m_repeats(std::make_shared<Repeats>()) {}

std::string Log::bounded(std::string_view text) {
    if (text.size() <= maxLine) return std::string(text);
    return std::string(utf8Start(text, maxLine)) + "\u2026 (" + std::to_string(text.size()) + " bytes)";
}

std::optional<std::size_t> Log::passes(std::string_view kind, std::string_view address) const {
    const auto now = Repeats::Clock::now();
    const std::lock_guard guard(m_repeats->lock);
    auto& entries = m_repeats->entries;
    if (entries.size() >= Repeats::most) {
        std::erase_if(entries, [&](const auto& entry) { return now - entry.second.second >= std::chrono::seconds(1); });
        if (entries.size() >= Repeats::most) entries.clear();
    }
    std::string key(kind);
    key.push_back('\0');
    key.append(address);
    Repeats::Entry& entry = entries.try_emplace(std::move(key), Repeats::Entry{now}).first->second;
    if (now - entry.second >= std::chrono::seconds(1)) {
        entry.second = now;
        entry.shown = 0;
    }
    if (entry.shown == Repeats::perSecond) {
        ++entry.leftOut;
        return std::nullopt;
    }
    ++entry.shown;
    return std::exchange(entry.leftOut, 0);
}

namespace {

std::string withLeftOut(std::string_view text, std::size_t leftOut) {
    std::string line = Log::bounded(text);
    if (leftOut > 0) line += " (and " + std::to_string(leftOut) + " more like it)";
    return line;
}

}  // namespace

void Log::peerLine(std::string_view kind, std::string_view address, std::string_view text) const {
    if (const auto leftOut = passes(kind, address)) m_lines(escapeControls(withLeftOut(text, *leftOut)));
}

void Log::peerReport(std::string_view kind, std::string_view address, std::string_view text) const {
    if (const auto leftOut = passes(kind, address)) m_reports(escapeControls(withLeftOut(text, *leftOut)));
}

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
