#pragma once
// The file's content as it streams in. Reads go straight into buffers of one
// size, used in turn; a full buffer goes to the sink whole, as soon as the
// next read has shown that no delimiter begins in its last bytes, and the
// content's last piece goes once its delimiter has arrived. So every piece
// but the last is a whole buffer, and nothing is copied on the way: the sink
// may write a piece straight to disk. It may use a piece until space() lies
// in that buffer again; a caller that reads into space() waits for that.
//
// The content ends at the first delimiter after it: CR LF and the part's
// delimiter line (RFC 2046). What the read that brought the delimiter holds
// after it — the closing "--", the next part — is rest(); nothing is read
// into the content after that. A delimiter can straddle any number of reads
// and a buffer's end. A body that ends before a delimiter arrived is not a
// complete part: finish() throws.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

class PartContent {
public:
    using Sink = std::function<void(std::span<const char>)>;

    // Two or more buffers of one size. Half a buffer must be larger than a
    // delimiter: a delimiter line too long for it throws Failure, like a
    // header block past its limit. A delimiter line that does not begin with
    // "--" can never end the content.
    PartContent(std::span<const std::span<char>> buffers, std::string_view delimiterLine, Sink sink);

    // Where the next read goes, then how many bytes it put there; this may
    // pass a whole buffer and the content's end to the sink.
    std::span<char> space() { return m_buffers[m_current].subspan(m_filled); }
    void received(std::size_t count);

    // Bytes that are already somewhere else (the header buffer's rest), as
    // if read; no more than space() holds (std::logic_error). Returns how
    // many were content or delimiter: the others are rest().
    std::size_t feed(std::string_view bytes);

    // The body has ended. Throws Failure when no delimiter ended the content.
    void finish();

    // Whether the delimiter after the content has arrived.
    bool ended() const { return m_ended; }
    // Once ended: the bytes read after the delimiter, valid until the next
    // read into any buffer.
    std::string_view rest() const { return m_rest; }
    // Bytes passed to the sink.
    std::int64_t written() const { return m_written; }
    // Bytes known to be content so far: passed on, or read and too far from
    // the end of what arrived to begin a delimiter (what progress counts).
    std::int64_t arrived() const;

private:
    void pass(const char* data, std::size_t count);
    void checkSeam();
    void findDelimiter();
    void endAt(std::size_t buffer, std::size_t length, std::size_t restFrom);

    std::vector<std::span<char>> m_buffers;
    std::size_t m_current = 0;
    std::size_t m_filled = 0;  // bytes in the current buffer
    // The buffer before the current one, full and not passed on until the
    // current one shows whether a delimiter begins in its last bytes.
    bool m_pending = false;
    std::string m_delimiter;  // CR LF and the delimiter line; empty: none can come
    std::size_t m_holdBack;   // a delimiter's length less one
    std::size_t m_searchFrom = 0;
    std::string m_seam;    // the pending buffer's last bytes and the current one's first
    bool m_ended = false;  // the delimiter has arrived, and the content before it has gone to the sink
    std::string_view m_rest;
    std::int64_t m_written = 0;
    Sink m_sink;
};

}  // namespace pelnor
