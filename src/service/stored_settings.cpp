#include "stored_settings.hpp"

#include "config.hpp"
#include "files/path_text.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace pelnor {
namespace {

constexpr auto openLinksKey = "openLinks";
constexpr auto downloadFolderKey = "downloadFolder";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One logical line: a backslash before a line end continues it, a line end
// inside quotes belongs to it, and a ';' outside quotes ends it.
std::string_view nextLine(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
    const std::size_t start = pos;
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if ((c == '\n' || c == '\r') && !quoted) break;
        if (c == ';' && !quoted) {
            const std::size_t end = pos;
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
            return text.substr(start, end - start);
        }
        if (c == '"') quoted = !quoted;
        pos += c == '\\' ? 2 : 1;
    }
    pos = std::min(pos, text.size());
    return text.substr(start, pos - start);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A value as QSettings unescapes it and takes it as a text: a list (an
// unquoted comma) and a typed value ("@Variant(...)") read as empty.
std::string unescapedValue(std::string_view raw) {
    std::string out;
    bool quoted = false;
    bool wasQuoted = false;
    std::size_t keep = 0;  // unquoted trailing blanks beyond this are dropped
    std::size_t i = 0;
    while (i < raw.size() && isBlank(raw[i])) ++i;
    while (i < raw.size()) {
        const char c = raw[i++];
        if (c == '\\' && i < raw.size()) {
            const char e = raw[i++];
            static constexpr std::string_view from = "abfnrtv\"?'\\", to = "\a\b\f\n\r\t\v\"?'\\";
            if (const auto k = from.find(e); k != std::string_view::npos) {
                out += to[k];
            } else if (e == 'x' && i < raw.size() && hexDigit(raw[i]) >= 0) {
                unsigned code = 0;
                while (i < raw.size() && hexDigit(raw[i]) >= 0) code = ((code << 4) | hexDigit(raw[i++])) & 0xFFFF;
                appendUtf8(out, code);
            } else if (e >= '0' && e <= '7') {
                unsigned code = e - '0';
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
                    code = ((code << 3) | (raw[i++] - '0')) & 0xFFFF;
                appendUtf8(out, code);
            } else if (e == '\n' || e == '\r') {
                if (i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e) ++i;
            }
            keep = out.size();
        } else if (c == '"') {
            quoted = !quoted;
            wasQuoted = true;
            if (!quoted) {
                keep = out.size();
                while (i < raw.size() && isBlank(raw[i])) ++i;
            }
        } else if (c == ',' && !quoted) {
            return {};
        } else {
            out += c;
        }
    }
    if (!wasQuoted) {
        while (out.size() > keep && isBlank(out.back())) out.pop_back();
    }
    // QSettings writes a text that starts with '@' with a second one in front.
    if (out.starts_with("@@")) return out.substr(1);
    if (out.starts_with('@')) return {};
    return out;
}

bool asBool(const std::string& value) {
    if (value.empty() || value == "0") return false;
    if (value.size() != 5) return true;
    std::string lower;
    for (char c : value) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower != "false";
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::filesystem::path configHome() {
    if (const char* env = std::getenv("XDG_CONFIG_HOME"); env && *env) return env;
    return userHome() / ".config";
}

std::filesystem::path settingsFile() { return configHome() / "pelnor" / "pelnor.conf"; }

std::map<std::string, std::string> readIniValues(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::map<std::string, std::string> values;
    bool topLevel = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view line = trimmed(nextLine(text, pos));
        if (line.empty()) continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view name = trimmed(line.substr(1, close == line.npos ? line.npos : close - 1));
            topLevel = name == "General" || name.empty();
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!topLevel || equals == line.npos) continue;
        const std::string key(trimmed(line.substr(0, equals)));
        values[key] = unescapedValue(line.substr(equals + 1));
    }
    return values;
}

void applyStoredSettings(const std::filesystem::path& file, ServiceConfig& config) {
    const auto values = readIniValues(readFile(file));
    if (const auto folder = values.find(downloadFolderKey); folder != values.end()) {
        config.downloadDirectory = folder->second.empty() ? defaultDownloadDirectory() : pathFromUtf8(folder->second);
    }
    if (const auto links = values.find(openLinksKey); links != values.end()) config.openLinks = asBool(links->second);
}

}  // namespace pelnor
