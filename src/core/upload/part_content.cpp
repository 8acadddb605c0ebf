#include "upload/part_content.hpp"

#include "errors.hpp"
#include "texts.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace pelnor {

PartContent::PartContent(std::span<const std::span<char>> buffers, std::string_view delimiterLine, Sink sink)
    : m_buffers(buffers.begin(), buffers.end()), m_sink(std::move(sink)) {
    if (m_buffers.size() < 2) throw std::logic_error("upload: fewer than two content buffers");
    if (delimiterLine.size() > 2 && delimiterLine.starts_with("--")) {
        m_delimiter = "\r\n";
        m_delimiter.append(delimiterLine);
    }
    m_holdBack = m_delimiter.empty() ? 0 : m_delimiter.size() - 1;
    // Otherwise a delimiter could straddle more than one buffer's end.
    if (m_holdBack >= m_buffers.front().size() / 2) throw Failure(std::string(texts::uploadHeaderTooLarge));
}

std::int64_t PartContent::arrived() const {
    if (m_ended) return m_written;
    const std::size_t held = (m_pending ? m_buffers.front().size() : 0) + m_filled;
    return m_written + static_cast<std::int64_t>(held > m_holdBack ? held - m_holdBack : 0);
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

// Whether the delimiter begins in the last bytes of the pending buffer; once
// the current one holds enough to tell that it does not, the pending buffer
// goes on whole.
void PartContent::checkSeam() {
    const std::size_t previous = (m_current + m_buffers.size() - 1) % m_buffers.size();
    const std::span<char> before = m_buffers[previous];
    const std::size_t head = std::min(m_filled, m_holdBack);
    m_seam.assign(before.data() + before.size() - m_holdBack, m_holdBack);
    m_seam.append(m_buffers[m_current].data(), head);
    if (const auto at = m_seam.find(m_delimiter); at != std::string::npos) {
        m_pending = false;
        endAt(previous, before.size() - m_holdBack + at, at + m_delimiter.size() - m_holdBack);
        return;
    }
    if (head < m_holdBack) return;
    m_pending = false;
    pass(before.data(), before.size());
}

// Searches the bytes not searched yet and those a delimiter cut off at the
// end of the last search could begin with; a full buffer with no delimiter
// in it waits for the next one's first bytes.
void PartContent::findDelimiter() {
    const std::span<char> current = m_buffers[m_current];
    if (!m_delimiter.empty()) {
        const char* from = current.data() + m_searchFrom;
        if (const char* at = findBytes(from, m_filled - m_searchFrom, m_delimiter)) {
            const auto length = static_cast<std::size_t>(at - current.data());
            return endAt(m_current, length, length + m_delimiter.size());
        }
        m_searchFrom = m_filled - std::min(m_filled, m_holdBack);
    }
    if (m_filled < current.size()) return;
    m_current = (m_current + 1) % m_buffers.size();
    m_filled = 0;
    m_searchFrom = 0;
    if (m_holdBack == 0) pass(current.data(), current.size());  // no delimiter can come
    else m_pending = true;
}

// The content ends `length` bytes into `buffer`; the current buffer's bytes
// from `restFrom` on follow the delimiter.
void PartContent::endAt(std::size_t buffer, std::size_t length, std::size_t restFrom) {
    m_ended = true;
    m_rest = std::string_view(m_buffers[m_current].data() + restFrom, m_filled - restFrom);
    pass(m_buffers[buffer].data(), length);
}

void PartContent::received(std::size_t count) {
    if (m_ended) throw std::logic_error("upload: a read after the content's end");
    m_filled += count;
    if (m_pending) checkSeam();
    if (!m_pending && !m_ended) findDelimiter();
}

std::size_t PartContent::feed(std::string_view bytes) {
    if (bytes.size() > space().size()) throw std::logic_error("upload: more fed than a buffer holds");
    if (m_ended) throw std::logic_error("upload: fed after the content's end");
    std::memcpy(space().data(), bytes.data(), bytes.size());
    received(bytes.size());
    return bytes.size() - m_rest.size();
}

void PartContent::finish() {
    if (!m_ended) throw Failure(std::string(texts::uploadIncomplete));
}

}  // namespace pelnor
