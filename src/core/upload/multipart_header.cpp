#include "upload/multipart_header.hpp"

#include "errors.hpp"
#include "text/utf8.hpp"
#include "texts.hpp"
#include "upload/partial_uploads.hpp"
#include "upload/platform_names.hpp"
#include "upload/upload_file.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

namespace pelnor {
namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view blockEnd = "\r\n\r\n";
constexpr std::string_view nameStart = "filename=\"";

// Where a search for `wanted` goes on once `size` bytes were searched: a
// start of it may be cut off at the end.
std::size_t resumeAt(std::size_t from, std::size_t size, std::string_view wanted) {
    return std::max(from, size < wanted.size() ? std::size_t{0} : size - (wanted.size() - 1));
}

}  // namespace

std::string delimiterOf(std::string_view contentType) {
    for (std::size_t at = contentType.find(';'); at != std::string_view::npos; at = contentType.find(';', at + 1)) {
        std::string_view parameter = contentType.substr(at + 1);
        parameter = parameter.substr(0, parameter.find(';'));
        while (!parameter.empty() && (parameter.front() == ' ' || parameter.front() == '\t'))
            parameter.remove_prefix(1);
        while (!parameter.empty() && (parameter.back() == ' ' || parameter.back() == '\t')) parameter.remove_suffix(1);
        constexpr std::string_view key = "boundary=";
        if (parameter.size() <= key.size()) continue;
        bool matches = true;
        for (std::size_t i = 0; i < key.size(); ++i)
            matches = matches && std::tolower(static_cast<unsigned char>(parameter[i])) == key[i];
        if (!matches) continue;
        std::string_view value = parameter.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.empty() || value.size() > 70 || value.find_first_of("\r\n") != std::string_view::npos) return {};
        return "--" + std::string(value);
    }
    return {};
}

HeaderScanner::HeaderScanner(std::size_t limit, std::string delimiterLine, bool atDelimiter)
    : m_limit(limit), m_delimiter(std::move(delimiterLine)) {
    if (atDelimiter) m_partStart = 0;
}

HeaderScanner HeaderScanner::first(std::size_t limit, std::string delimiterLine) {
    return HeaderScanner(limit, std::move(delimiterLine), false);
}

HeaderScanner HeaderScanner::following(std::size_t limit, std::string delimiterLine) {
    return HeaderScanner(limit, std::move(delimiterLine), true);
}

bool HeaderScanner::append(std::string_view chunk) {
    m_buffer.append(chunk);
    if ((m_partStart || findDelimiter()) && findBlockEnd()) return true;
    if (m_buffer.size() >= m_limit) throw Failure(std::string(texts::uploadHeaderTooLarge));
    return false;
}

// Whether the bytes after a delimiter make it one (RFC 2046): blanks, then
// a line break or "--"; empty when more bytes are needed to tell.
std::optional<bool> endsDelimiter(std::string_view after) {
    while (!after.empty() && (after.front() == ' ' || after.front() == '\t')) after.remove_prefix(1);
    if (after.size() < 2) return std::nullopt;
    return after.starts_with(lineEnd) || after.starts_with("--");
}

// The first delimiter: the body's first line when none is known (trailing
// blanks are padding); else the delimiter at the very start, or the first
// one after a line break (a preamble before it is dropped).
bool HeaderScanner::findDelimiter() {
    if (m_delimiter.empty()) {
        const std::size_t end = m_buffer.find(lineEnd, m_scan);
        if (end == std::string::npos) {
            m_scan = resumeAt(m_scan, m_buffer.size(), lineEnd);
            return false;
        }
        std::string_view line = std::string_view(m_buffer).substr(0, end);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        m_delimiter = line;
        m_partStart = line.size();
        m_scan = *m_partStart;
        return true;
    }
    const std::string wanted = std::string(lineEnd) + m_delimiter;
    for (;;) {
        std::size_t end;  // of a candidate: at the very start, or after a line break
        if (!m_startChecked) {
            if (m_buffer.size() < m_delimiter.size()) return false;
            if (!m_buffer.starts_with(m_delimiter)) {
                m_startChecked = true;
                continue;
            }
            end = m_delimiter.size();
        } else {
            const std::size_t at = m_buffer.find(wanted, m_scan);
            if (at == std::string::npos) {
                m_scan = resumeAt(m_scan, m_buffer.size(), wanted);
                return false;
            }
            m_scan = at;
            end = at + wanted.size();
        }
        const auto confirmed = endsDelimiter(std::string_view(m_buffer).substr(end));
        if (!confirmed) return false;  // looked at again with more bytes
        if (*confirmed) {
            m_partStart = end;
            m_scan = end;
            return true;
        }
        if (m_startChecked) ++m_scan;
        m_startChecked = true;
    }
}

// After the delimiter: "--" closes the body; else padding, a line break and
// the part's header fields up to an empty line.
bool HeaderScanner::findBlockEnd() {
    const std::string_view after = std::string_view(m_buffer).substr(*m_partStart);
    if (after.size() < 2) return false;
    if (after.starts_with("--")) {
        m_closing = true;
        return true;
    }
    const std::size_t at = m_buffer.find(blockEnd, m_scan);
    if (at == std::string::npos) {
        m_scan = resumeAt(m_scan, m_buffer.size(), blockEnd);
        return false;
    }
    m_contentStart = at + blockEnd.size();
    findFileName(std::string_view(m_buffer).substr(*m_partStart, at - *m_partStart));
    return true;
}

// The name pattern filename="([^"]+)" is searched in the raw bytes: the
// lossy decoding never turns a byte into a quote or swallows an ASCII byte,
// so the match is the same as in the decoded text, and only the name itself
// needs decoding.
void HeaderScanner::findFileName(std::string_view block) {
    for (std::size_t at = block.find(nameStart); at != std::string_view::npos; at = block.find(nameStart, at + 1)) {
        const std::size_t first = at + nameStart.size();
        const std::size_t close = block.find('"', first);
        if (close == std::string_view::npos) return;
        if (close == first) continue;  // empty: no match here
        m_fileName = decodeUtf8Lossy(block.substr(first, close - first));
        return;
    }
}

std::string_view HeaderScanner::content() const {
    return m_contentStart ? std::string_view(m_buffer).substr(*m_contentStart) : std::string_view();
}

std::string decodeUtf8Lossy(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        // A malformed sequence is replaced once; the byte that broke it is
        // looked at again as the start of the next one.
        const Utf8Sequence sequence = utf8SequenceAt(bytes, i);
        out.append(sequence.wellFormed ? bytes.substr(i, sequence.length) : replacement);
        i += sequence.length;
    }
    return out;
}

std::string lastPathComponent(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

namespace {

// C0 and C1 controls; the bidirectional marks, embeddings, overrides and
// isolates (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) that make
// a name read otherwise than it is ("photo\u202Egpj.exe" shows as
// "photoexe.jpg"); and the invisible ones that make two names look alike or
// break a line: U+200B, U+2028, U+2029, U+FEFF.
bool controlAt(std::string_view name, std::size_t i) {
    const auto byte = [&](std::size_t at) { return at < name.size() ? static_cast<unsigned char>(name[at]) : 0; };
    const auto second = byte(i + 1), third = byte(i + 2);
    switch (byte(i)) {
    case 0x7F: return true;
    case 0xC2: return second >= 0x80 && second <= 0x9F;
    case 0xD8: return second == 0x9C;
    case 0xEF: return second == 0xBB && third == 0xBF;
    case 0xE2:
        if (second == 0x80)
            return third == 0x8B || third == 0x8E || third == 0x8F || third == 0xA8 || third == 0xA9 ||
                   (third >= 0xAA && third <= 0xAE);
        return second == 0x81 && third >= 0xA6 && third <= 0xA9;
    default: return byte(i) < 0x20;
    }
}

}  // namespace

void checkFileName(const std::string& name, const std::filesystem::path& directory) {
    if (name.empty() || name == "." || name == ".." || isTemporaryUploadName(name) || isPartialUploadName(name))
        throw Failure(std::string(texts::uploadNameRefused));
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (controlAt(name, i)) throw Failure(std::string(texts::uploadNameRefused));
    }
    checkPlatformName(name, directory);
}

}  // namespace pelnor
