#pragma once
// The file's content as it streams in, through one reused buffer. The bytes
// that close the part at the very end of the body (CR LF, the part's
// delimiter line and "--", then only white space and line breaks) are not
// content. They can straddle any number of reads, so the last few bytes seen
// are held back until the body ends; everything before them goes straight to
// the sink.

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

    // `buffer` must be larger than the held-back tail (the closing bytes and a
    // little padding): a delimiter line too long for it throws Failure, like a
    // header block past its limit. A delimiter line that does not begin with
    // "--" trims nothing.
    PartContent(std::span<char> buffer, std::string_view delimiterLine, Sink sink);

    // Where the next read goes, then how many bytes it put there.
    std::span<char> space() { return m_buffer.subspan(m_held); }
    void received(std::size_t count);

    // Bytes that are already somewhere else (the header buffer's rest).
    void feed(std::string_view bytes);

    // The body has ended: passes on the held bytes up to the closing delimiter.
    void finish();

    // Bytes passed to the sink.
    std::int64_t written() const { return m_written; }

private:
    void pass(const char* data, std::size_t count);

    std::span<char> m_buffer;
    std::string m_closing;  // CR LF, delimiter line, "--"; empty: nothing to trim
    std::size_t m_holdBack;
    std::size_t m_held = 0;
    std::int64_t m_written = 0;
    Sink m_sink;
};

}  // namespace pelnor
