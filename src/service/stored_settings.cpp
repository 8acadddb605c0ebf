#include "stored_settings.hpp"

#include "config.hpp"
#include "files/new_file.hpp"
#include "files/path_text.hpp"
#include "net/secure_random.hpp"
#include "text/utf8.hpp"
#include "texts.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace pelnor {
namespace {

constexpr auto openLinksKey = "openLinks";
constexpr auto downloadFolderKey = "downloadFolder";
// The page's names of the two.
constexpr auto pageLinksKey = "openLinksAutomatically";
constexpr auto pageFolderKey = "downloadDirectory";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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
            } else if (e == 'x' && i < raw.size() && hexValue(raw[i]) >= 0) {
                unsigned code = 0;
                while (i < raw.size() && hexValue(raw[i]) >= 0) code = ((code << 4) | hexValue(raw[i++])) & 0xFFFF;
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

// A key's logical line at the top level, and where it is in the text: from
// `start` to `end` (before its line end).
struct IniKeyLine {
    std::string_view key, value;
    std::size_t start = 0, end = 0;
};

// Calls `each` for every key line at the top level (the [General] section,
// and keys before any section), in order; gives where a new top-level line
// would go: after the last one, or after a [General] header with none; npos
// when the text has no top level yet.
template <typename Each>
std::size_t forEachTopLevelKey(std::string_view text, Each each) {
    std::size_t pos = text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    std::size_t topLevelEnd = std::string_view::npos;
    bool topLevel = true;
    while (pos < text.size()) {
        const std::string_view raw = nextLine(text, pos);
        const std::string_view line = trimmed(raw);
        if (line.empty()) continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view name = trimmed(line.substr(1, close == line.npos ? line.npos : close - 1));
            topLevel = name == "General" || name.empty();
            if (topLevel) topLevelEnd = pos;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!topLevel || equals == line.npos) continue;
        topLevelEnd = pos;
        each(IniKeyLine{.key = trimmed(line.substr(0, equals)),
                        .value = line.substr(equals + 1),
                        .start = static_cast<std::size_t>(raw.data() - text.data()),
                        .end = pos});
    }
    return topLevelEnd;
}

// "\\x" and the byte in lowercase hex digits, as few as it takes.
std::string hexEscape(char c) {
    static constexpr std::string_view digits = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    std::string out = "\\x";
    if (byte >= 16) out += digits[byte >> 4];
    out += digits[byte & 15];
    return out;
}

// A text value as QSettings writes it: a leading '@' doubled; control
// characters, '"' and '\\' escaped (a hex digit right after a numeric escape
// escaped too, so that it is not read as part of it); quoted when it holds
// ';', ',' or '=' or starts or ends with a blank. Other bytes as they are.
std::string iniValueText(std::string_view value) {
    std::string out = value.starts_with('@') ? "@" : "";
    bool escapeHexDigit = false;
    bool needsQuotes = false;
    for (const char c : value) {
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (escapeHexDigit && hexValue(c) >= 0) {
            out += hexEscape(c);
            continue;
        }
        escapeHexDigit = false;
        static constexpr std::string_view plain = "\a\b\f\n\r\t\v\"\\", named = "abfnrtv\"\\";
        if (const auto k = plain.find(c); k != std::string_view::npos) {
            out += '\\';
            out += named[k];
        } else if (c == '\0') {
            out += "\\0";
            escapeHexDigit = true;
        } else if (static_cast<unsigned char>(c) <= 0x1F) {
            out += hexEscape(c);
            escapeHexDigit = true;
        } else {
            out += c;
        }
    }
    if (needsQuotes || out.starts_with(' ') || out.ends_with(' ')) out = '"' + out + '"';
    return out;
}

// `text` with the top-level `key` set to `value` and every other line as it
// was: each line of the key replaced, else one line added at the end of the
// top level, else a [General] section added in front.
std::string withIniValue(std::string_view text, std::string_view key, std::string_view value) {
    const std::string lineEnd = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string line = std::string(key) + '=' + iniValueText(value);
    std::vector<IniKeyLine> found;
    const std::size_t topLevelEnd = forEachTopLevelKey(text, [&](const IniKeyLine& each) {
        if (each.key == key) found.push_back(each);
    });
    std::string out(text);
    if (!found.empty()) {
        for (auto each = found.rbegin(); each != found.rend(); ++each)
            out.replace(each->start, each->end - each->start, line);
    } else if (topLevelEnd != std::string_view::npos) {
        out.insert(topLevelEnd, lineEnd + line);
    } else {
        const std::size_t start = text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
        const bool more = !trimmed(text.substr(start)).empty();
        out.insert(start, "[General]" + lineEnd + line + lineEnd + (more ? lineEnd : ""));
    }
    return out;
}

// The file's text, or none when there is no file; throws when it is there
// but cannot be read (a change must not start from nothing then).
std::string currentText(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error) return {};
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (error || in.bad() || !in.is_open())
        throw std::system_error(error ? error : std::make_error_code(std::errc::io_error));
    return text;
}

// What the file holds of the settings the service takes at its start: the
// folder when the key is there (an empty one means the default), and links.
struct StoredChoices {
    std::optional<std::filesystem::path> folder;
    bool openLinks = true;
    UnpairedSenders unpairedSenders = UnpairedSenders::ask;
};

StoredChoices storedChoices(const std::filesystem::path& file) {
    const auto values = readIniValues(readFile(file));
    StoredChoices stored;
    // A file written before the setting existed receives, as Pelnor did then;
    // a new install (no file) asks. A value not understood asks.
    std::error_code error;
    const auto unpaired = values.find(std::string(unpairedSendersKey));
    if (unpaired != values.end())
        stored.unpairedSenders = unpairedSendersFrom(unpaired->second).value_or(UnpairedSenders::ask);
    else if (std::filesystem::exists(file, error)) stored.unpairedSenders = UnpairedSenders::receive;
    if (const auto folder = values.find(downloadFolderKey); folder != values.end())
        stored.folder = folder->second.empty() ? defaultDownloadDirectory() : pathFromUtf8(folder->second);
    if (const auto links = values.find(openLinksKey); links != values.end()) stored.openLinks = asBool(links->second);
    return stored;
}

bool sameChoices(const StoredChoices& a, const StoredChoices& b) {
    const std::filesystem::path defaultFolder = defaultDownloadDirectory();
    return a.folder.value_or(defaultFolder) == b.folder.value_or(defaultFolder) && a.openLinks == b.openLinks;
}

// Stores `text` as the folder for received files when it names a folder
// this program can write in (mode bits are not enough: read-only mounts,
// ACLs; a file is made and removed to learn it); else the refusal.
std::optional<std::string> chooseFolder(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path folder = pathFromUtf8(text);
    std::error_code error;
    if (text.empty() || !std::filesystem::is_directory(folder, error)) return text + " is not a folder";
    try {
        const NewFile probe(folder / (".pelnor-" + randomHex(6)));
    } catch (const std::system_error&) {
        return "Pelnor cannot write to " + text;
    }
    std::filesystem::path chosen = std::filesystem::absolute(folder).lexically_normal();
    if (!chosen.has_filename() && chosen.has_relative_path()) chosen = chosen.parent_path();  // no trailing separator
    storeIniValue(file, downloadFolderKey, utf8Text(chosen));
    return std::nullopt;
}

}  // namespace

std::filesystem::path configHome() {
    if (const char* env = std::getenv("XDG_CONFIG_HOME"); env && *env) return env;
    return userHome() / ".config";
}

std::filesystem::path settingsFile() { return configHome() / "pelnor" / "pelnor.conf"; }

std::map<std::string, std::string> readIniValues(std::string_view text) {
    std::map<std::string, std::string> values;
    forEachTopLevelKey(text,
                       [&](const IniKeyLine& line) { values[std::string(line.key)] = unescapedValue(line.value); });
    return values;
}

UnpairedSenders storedUnpairedSenders(const std::filesystem::path& file) { return storedChoices(file).unpairedSenders; }

void applyStoredSettings(const std::filesystem::path& file, ServiceConfig& config) {
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error) {
        // A new install's choice is written down at once, so that a file
        // made later for another key does not read as an earlier Pelnor's.
        try {
            storeIniValue(file, unpairedSendersKey, settingText(UnpairedSenders::ask));
        } catch (const std::system_error&) {
        }
    }
    const StoredChoices stored = storedChoices(file);
    if (stored.folder) config.downloadDirectory = *stored.folder;
    config.openLinks = stored.openLinks;
    config.unpairedSenders = stored.unpairedSenders;
}

void storeIniValue(const std::filesystem::path& file, std::string_view key, std::string_view value) {
    std::filesystem::create_directories(file.parent_path());
    const std::string text = withIniValue(currentText(file), key, value);
    std::filesystem::path temporary = file;
    temporary += ".new-" + randomHex(8);
    NewFile written(temporary);
    written.write(text);
    written.finish();
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::system_error(error);
    }
}

PageSettings pageSettingsIn(std::filesystem::path file) {
    const StoredChoices atStart = storedChoices(file);
    return {
        .read =
            [file] {
                const StoredChoices stored = storedChoices(file);
                return nlohmann::json{{pageFolderKey, utf8Text(stored.folder.value_or(defaultDownloadDirectory()))},
                                      {pageLinksKey, stored.openLinks},
                                      {unpairedSendersKey, settingText(stored.unpairedSenders)}};
            },
        .change = [file](const nlohmann::json& change) -> std::optional<std::string> {
            try {
                for (const auto& [key, value] : change.items()) {
                    if (key == pageLinksKey) storeIniValue(file, openLinksKey, value.get<bool>() ? "true" : "false");
                    if (key == unpairedSendersKey) {
                        const auto choice = unpairedSendersFrom(value.get<std::string>());
                        if (!choice) return std::string(texts::unknownUnpairedChoice);
                        storeIniValue(file, unpairedSendersKey, settingText(*choice));
                    }
                    if (key != pageFolderKey) continue;
                    if (auto refusal = chooseFolder(file, value.get<std::string>())) return refusal;
                }
            } catch (const std::system_error& e) {
                return "Pelnor could not keep the change: " + e.code().message();
            }
            return std::nullopt;
        },
        .restartNeeded = [file, atStart] { return !sameChoices(storedChoices(file), atStart); },
    };
}

}  // namespace pelnor
