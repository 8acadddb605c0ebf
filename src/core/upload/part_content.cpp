#include "upload/part_content.hpp"

#include "errors.hpp"
#include "texts.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pelnor {
namespace {

// Transport padding and the final line break after the closing delimiter.
constexpr std::size_t trailerAllowance = 64;

bool onlyWhiteSpace(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

PartContent::PartContent(std::span<char> first, std::span<char> second, std::string_view delimiterLine, Sink sink)
    : m_buffers{first, second}, m_sink(std::move(sink)) {
    if (delimiterLine.size() > 2 && delimiterLine.starts_with("--")) {
        m_closing = "\r\n";
        m_closing.append(delimiterLine);
        m_closing.append("--");
    }
    m_holdBack = m_closing.empty() ? 0 : m_closing.size() + trailerAllowance;
    // Otherwise the held bytes would leave no room to hand anything over.
    if (m_holdBack >= std::min(first.size(), second.size()) / 2) throw Failure(std::string(texts::uploadHeaderTooLarge));
}

void PartContent::pass(const char* data, std::size_t count) {
    if (count == 0) return;
    m_sink(std::span<const char>(data, count));
    m_written += static_cast<std::int64_t>(count);
}

void PartContent::received(std::size_t count) {
    m_filled += count;
    const std::span<char> current = m_buffers[m_current];
    if (m_filled < current.size() / 2) return;
    // Hand the buffer over; its held tail starts the other one.
    const std::size_t final = m_filled - m_holdBack;
    m_current = 1 - m_current;
    std::memcpy(m_buffers[m_current].data(), current.data() + final, m_holdBack);
    m_filled = m_holdBack;
    pass(current.data(), final);
}

void PartContent::feed(std::string_view bytes) {
    if (m_filled + bytes.size() >= m_buffers[m_current].size() / 2)
        throw std::logic_error("upload: more than half a content buffer fed at once");
    std::memcpy(space().data(), bytes.data(), bytes.size());
    m_filled += bytes.size();
}

void PartContent::finish() {
    std::string_view rest(m_buffers[m_current].data(), m_filled);
    if (!m_closing.empty()) {
        // Only the held-back tail can close the part, whatever else is still here.
        const std::size_t tailStart = rest.size() - std::min(rest.size(), m_holdBack);
        const std::size_t at = rest.rfind(m_closing);
        if (at != std::string_view::npos && at >= tailStart && onlyWhiteSpace(rest.substr(at + m_closing.size())))
            rest = rest.substr(0, at);
    }
    m_filled = 0;
    pass(rest.data(), rest.size());
}

}  // namespace pelnor
