#include "upload/part_content.hpp"

#include "errors.hpp"
#include "texts.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace pelnor {

PartContent::PartContent(std::span<char> first, std::span<char> second, std::string_view delimiterLine, Sink sink)
    : m_buffers{first, second}, m_sink(std::move(sink)) {
    if (delimiterLine.size() > 2 && delimiterLine.starts_with("--")) {
        m_delimiter = "\r\n";
        m_delimiter.append(delimiterLine);
    }
    m_holdBack = m_delimiter.empty() ? 0 : m_delimiter.size() - 1;
    // Otherwise the held bytes would leave no room to hand anything over.
    if (m_holdBack >= std::min(first.size(), second.size()) / 2)
        throw Failure(std::string(texts::uploadHeaderTooLarge));
}

void PartContent::pass(const char* data, std::size_t count) {
    if (count == 0) return;
    m_sink(std::span<const char>(data, count));
    m_written += static_cast<std::int64_t>(count);
}

namespace {

// memmem, not find(): on binary content find() stops at every CR (one byte
// in 256), and the search was an eighth of an upload's CPU time. A C library
// without memmem (Windows) gets the standard skip-table search.
const char* findBytes(const char* from, std::size_t size, std::string_view wanted) {
#ifdef __GLIBC__
    return static_cast<const char*>(::memmem(from, size, wanted.data(), wanted.size()));
#else
    const char* at = std::search(from, from + size, std::boyer_moore_horspool_searcher(wanted.begin(), wanted.end()));
    return at == from + size ? nullptr : at;
#endif
}

}  // namespace

// Searches the bytes not searched yet, and those a delimiter cut off at the
// end of the last search could begin with.
void PartContent::findDelimiter() {
    if (m_ended || m_delimiter.empty()) return;
    const char* from = m_buffers[m_current].data() + m_searchFrom;
    if (const char* at = findBytes(from, m_filled - m_searchFrom, m_delimiter)) {
        m_ended = true;
        m_filled = static_cast<std::size_t>(at - m_buffers[m_current].data());
        return;
    }
    m_searchFrom = m_filled - std::min(m_filled, m_holdBack);
}

// The content before the delimiter goes on, and reading goes on in the other
// buffer, whose bytes are all dropped from now on.
void PartContent::passContentEnd() {
    if (m_endPassed) return;
    m_endPassed = true;
    const std::span<char> current = m_buffers[m_current];
    const std::size_t count = m_filled;
    m_current = 1 - m_current;
    m_filled = 0;
    pass(current.data(), count);
}

void PartContent::received(std::size_t count) {
    if (m_ended) {
        passContentEnd();
        return;
    }
    m_filled += count;
    findDelimiter();
    if (m_ended) {
        passContentEnd();
        return;
    }
    const std::span<char> current = m_buffers[m_current];
    if (m_filled < current.size() / 2) return;
    // Hand the buffer over; its held tail starts the other one.
    const std::size_t final = m_filled - m_holdBack;
    m_current = 1 - m_current;
    std::memcpy(m_buffers[m_current].data(), current.data() + final, m_holdBack);
    m_filled = m_holdBack;
    m_searchFrom = 0;
    pass(current.data(), final);
}

void PartContent::feed(std::string_view bytes) {
    if (m_filled + bytes.size() >= m_buffers[m_current].size() / 2)
        throw std::logic_error("upload: more than half a content buffer fed at once");
    if (m_ended) return;
    std::memcpy(space().data(), bytes.data(), bytes.size());
    m_filled += bytes.size();
    findDelimiter();
}

void PartContent::finish() {
    if (!m_ended) throw Failure(std::string(texts::uploadIncomplete));
    passContentEnd();
}

}  // namespace pelnor
