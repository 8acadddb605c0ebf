#pragma once
// The file's content as it streams in. Reads go straight into one of two
// buffers; once one is half full, its content goes to the sink in one piece
// and reading goes on in the other, so the sink may keep using those bytes
// (write them to disk) while the next ones arrive, until the next call to
// received(), feed() or finish().
//
// The content ends at the first delimiter after it: CR LF and the part's
// delimiter line (RFC 2046). What follows — the closing "--", further parts,
// an epilogue — is read and dropped. A delimiter can straddle any number of
// reads, so the last few bytes seen are held back (carried over to the other
// buffer) until the next read shows whether they begin one. A body that ends
// before a delimiter arrived is not a complete file: finish() throws.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace pelnor {

class PartContent {
public:
    using Sink = std::function<void(std::span<const char>)>;

    // Two buffers of one size. Half a buffer must be larger than the held-back
    // tail (a delimiter's length): a delimiter line too long for it throws
    // Failure, like a header block past its limit. A delimiter line that does
    // not begin with "--" can never end the content.
    PartContent(std::span<char> first, std::span<char> second, std::string_view delimiterLine, Sink sink);

    // Where the next read goes, then how many bytes it put there. Each call
    // to received() passes at most one piece to the sink.
    std::span<char> space() { return m_buffers[m_current].subspan(m_filled); }
    void received(std::size_t count);

    // Bytes that are already somewhere else (the header buffer's rest), less
    // than half a buffer: they pass nothing to the sink yet. More throws
    // std::logic_error (two pieces at once could not both stay valid).
    void feed(std::string_view bytes);

    // The body has ended: passes on the content not passed yet. Throws
    // Failure when no delimiter ended the content.
    void finish();

    // Whether the delimiter after the content has arrived.
    bool ended() const { return m_ended; }
    // Bytes passed to the sink.
    std::int64_t written() const { return m_written; }
    // Bytes known to be content so far: passed on, or read and past the
    // held-back tail (what progress and speed count).
    std::int64_t arrived() const {
        return m_written + static_cast<std::int64_t>(m_filled > m_holdBack ? m_filled - m_holdBack : 0);
    }

private:
    void pass(const char* data, std::size_t count);
    void findDelimiter();
    void passContentEnd();

    std::span<char> m_buffers[2];
    int m_current = 0;
    std::size_t m_filled = 0;  // bytes in the current buffer, the held ones first
    std::string m_delimiter;   // CR LF and the delimiter line; empty: none can come
    std::size_t m_holdBack;    // a delimiter's length less one
    std::size_t m_searchFrom = 0;
    bool m_ended = false;      // the delimiter has arrived; m_filled is where it began
    bool m_endPassed = false;  // and the content before it has gone to the sink
    std::int64_t m_written = 0;
    Sink m_sink;
};

}  // namespace pelnor
