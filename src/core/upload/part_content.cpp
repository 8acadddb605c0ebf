#include "upload/part_content.hpp"

#include "errors.hpp"
#include "texts.hpp"

#include <algorithm>
#include <cstring>

namespace pelnor {
namespace {

// Transport padding and the final line break after the closing delimiter.
constexpr std::size_t trailerAllowance = 64;

bool onlyWhiteSpace(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

PartContent::PartContent(std::span<char> buffer, std::string_view delimiterLine, Sink sink)
    : m_buffer(buffer), m_sink(std::move(sink)) {
    if (delimiterLine.size() > 2 && delimiterLine.starts_with("--")) {
        m_closing = "\r\n";
        m_closing.append(delimiterLine);
        m_closing.append("--");
    }
    m_holdBack = m_closing.empty() ? 0 : m_closing.size() + trailerAllowance;
    // Otherwise the held bytes would fill the buffer and no read could make progress.
    if (m_holdBack >= m_buffer.size()) throw Failure(std::string(texts::uploadHeaderTooLarge));
}

void PartContent::pass(const char* data, std::size_t count) {
    if (count == 0) return;
    m_sink(std::span<const char>(data, count));
    m_written += static_cast<std::int64_t>(count);
}

void PartContent::received(std::size_t count) {
    const std::size_t total = m_held + count;
    if (total <= m_holdBack) {
        m_held = total;
        return;
    }
    const std::size_t final = total - m_holdBack;
    pass(m_buffer.data(), final);
    std::memmove(m_buffer.data(), m_buffer.data() + final, m_holdBack);
    m_held = m_holdBack;
}

void PartContent::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::span<char> into = space();
        const std::size_t count = std::min(into.size(), bytes.size());
        std::memcpy(into.data(), bytes.data(), count);
        bytes.remove_prefix(count);
        received(count);
    }
}

void PartContent::finish() {
    std::string_view held(m_buffer.data(), m_held);
    if (!m_closing.empty()) {
        const std::size_t at = held.rfind(m_closing);
        if (at != std::string_view::npos && onlyWhiteSpace(held.substr(at + m_closing.size()))) held = held.substr(0, at);
    }
    pass(held.data(), held.size());
    m_held = 0;
}

}  // namespace pelnor
