#include "upload/multipart_header.hpp"

#include "errors.hpp"
#include "texts.hpp"
#include "upload/platform_names.hpp"
#include "upload/upload_file.hpp"

#include <cerrno>
#include <system_error>

namespace pelnor {
namespace {

constexpr std::string_view blockEnd = "\r\n\r\n";
constexpr std::string_view nameStart = "filename=\"";

}  // namespace

bool HeaderScanner::append(std::string_view chunk) {
    m_buffer.append(chunk);
    if (!m_contentStart) findBlockEnd();
    if (!m_fileName) findFileName();
    if (m_contentStart && m_fileName) return true;
    if (m_buffer.size() >= m_limit) throw Failure(std::string(texts::uploadHeaderTooLarge));
    return false;
}

void HeaderScanner::findBlockEnd() {
    const std::size_t at = m_buffer.find(blockEnd, m_blockEndScan);
    if (at != std::string::npos) {
        m_contentStart = at + blockEnd.size();
        return;
    }
    m_blockEndScan = m_buffer.size() < blockEnd.size() ? 0 : m_buffer.size() - (blockEnd.size() - 1);
}

// The name pattern filename="([^"]+)" is searched in the raw bytes: the
// lossy decoding never turns a byte into a quote or swallows an ASCII byte,
// so the match is the same as in the decoded text, and only the name itself
// needs decoding.
void HeaderScanner::findFileName() {
    for (;;) {
        const std::size_t at = m_buffer.find(nameStart, m_nameScan);
        if (at == std::string::npos) {
            // A start of the pattern may be cut off at the end.
            const std::size_t keep = nameStart.size() - 1;
            m_nameScan = std::max(m_nameScan, m_buffer.size() < keep ? std::size_t{0} : m_buffer.size() - keep);
            return;
        }
        m_nameScan = at;  // the earliest candidate: no later one can come first
        const std::size_t first = at + nameStart.size();
        if (first >= m_buffer.size()) return;
        if (m_buffer[first] == '"') {  // empty: no match here
            m_nameScan = at + 1;
            continue;
        }
        const std::size_t close = m_buffer.find('"', first);
        if (close == std::string::npos) return;
        m_fileName = decodeUtf8Lossy(std::string_view(m_buffer).substr(first, close - first));
        return;
    }
}

std::string_view HeaderScanner::delimiterLine() const {
    std::string_view line(m_buffer);
    line = line.substr(0, line.find("\r\n"));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

std::string_view HeaderScanner::content() const { return std::string_view(m_buffer).substr(*m_contentStart); }

std::string decodeUtf8Lossy(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t need = 0;
        unsigned char lower = 0x80, upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;
        } else {
            out.append(replacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool valid = true;
        for (std::size_t k = 0; k < need; ++k, ++j) {
            const auto next = j < bytes.size() ? static_cast<unsigned char>(bytes[j]) : 0;
            if (j >= bytes.size() || next < lower || next > upper) {
                valid = false;
                break;
            }
            lower = 0x80;
            upper = 0xBF;
        }
        // A malformed sequence is replaced once; the byte that broke it is
        // looked at again as the start of the next one.
        if (valid) {
            out.append(bytes.substr(i, j - i));
        } else {
            out.append(replacement);
        }
        i = j;
    }
    return out;
}

std::string lastPathComponent(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

namespace {

// C0 and C1 controls, and the bidirectional embeddings, overrides and
// isolates (U+202A-U+202E, U+2066-U+2069) that make a name read otherwise
// than it is ("photo\u202Egpj.exe" shows as "photoexe.jpg").
bool controlAt(std::string_view name, std::size_t i) {
    const auto byte = [&](std::size_t at) { return at < name.size() ? static_cast<unsigned char>(name[at]) : 0; };
    if (byte(i) < 0x20 || byte(i) == 0x7F) return true;
    if (byte(i) == 0xC2) return byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F;
    if (byte(i) == 0xE2 && byte(i + 1) == 0x80) return byte(i + 2) >= 0xAA && byte(i + 2) <= 0xAE;
    if (byte(i) == 0xE2 && byte(i + 1) == 0x81) return byte(i + 2) >= 0xA6 && byte(i + 2) <= 0xA9;
    return false;
}

}  // namespace

void checkFileName(const std::string& name, const std::filesystem::path& directory) {
    if (name.empty() || name == "." || name == ".." || isTemporaryUploadName(name))
        throw Failure(std::string(texts::uploadNameRefused));
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (controlAt(name, i)) throw Failure(std::string(texts::uploadNameRefused));
    }
    checkPlatformName(name, directory);
}

}  // namespace pelnor
