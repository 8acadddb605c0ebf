// The upload's header phase and content stream, with read boundaries chosen
// by the input. Every input is also built into a valid multipart body around
// a name and a content taken from it: the bytes written must then be exactly
// that content, however the reads fall. A body that ends before a delimiter
// is refused, and only such a body.

#include "errors.hpp"
#include "upload/multipart_header.hpp"
#include "upload/part_content.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace pelnor;

namespace {

// Reads the input front to back: small numbers for the chunk sizes, then texts.
struct Reader {
    std::string_view rest;
    std::uint8_t byte() {
        if (rest.empty()) return 0;
        const auto value = static_cast<std::uint8_t>(rest.front());
        rest.remove_prefix(1);
        return value;
    }
    std::string_view take(std::size_t count) {
        const std::string_view part = rest.substr(0, count);
        rest.remove_prefix(part.size());
        return part;
    }
};

struct Outcome {
    bool named = false;
    bool complete = true;
    std::string name;
    std::string written;
};

// Pushes `body` through the header phase and the content stream as the
// receiver does, in reads of the sizes `sizes` cycles through, into
// `bufferCount` buffers. Each piece handed over is used as late as allowed:
// just before a read goes into its buffer again.
Outcome receive(std::string_view body, const std::vector<std::size_t>& sizes, std::size_t bufferSize,
                std::size_t bufferCount, std::size_t headerLimit) {
    Outcome outcome;
    std::size_t turn = 0;
    auto nextSize = [&](std::size_t room) {
        const std::size_t size = sizes.empty() ? room : sizes[turn++ % sizes.size()];
        return std::max<std::size_t>(1, std::min(size, room));
    };
    HeaderScanner header = HeaderScanner::first(headerLimit, "");
    bool complete = false;
    try {
        while (!complete && !body.empty()) {
            const std::string_view chunk = body.substr(0, nextSize(bufferSize));
            body.remove_prefix(chunk.size());
            complete = header.append(chunk);
        }
    } catch (const std::exception&) {
        return outcome;  // header too large: refused, nothing written
    }
    if (!complete || header.closing() || !header.fileName()) return outcome;
    outcome.named = true;
    outcome.name = *header.fileName();
    std::vector<char> memory(bufferCount * bufferSize);
    std::vector<std::span<char>> buffers;
    for (std::size_t i = 0; i < bufferCount; ++i)
        buffers.push_back(std::span(memory).subspan(i * bufferSize, bufferSize));
    std::deque<std::span<const char>> handedOver;
    const auto useHandedOver = [&](const char* next) {
        const auto bufferOf = [&](const char* at) { return static_cast<std::size_t>(at - memory.data()) / bufferSize; };
        const auto last = std::find_if(handedOver.rbegin(), handedOver.rend(), [&](std::span<const char> piece) {
            return next == nullptr || bufferOf(piece.data()) == bufferOf(next);
        });
        for (auto piece = handedOver.begin(); piece != last.base(); ++piece)
            outcome.written.append(piece->data(), piece->size());
        handedOver.erase(handedOver.begin(), last.base());
    };
    std::optional<PartContent> stream;
    try {
        stream.emplace(buffers, header.delimiterLine(), [&](std::span<const char> bytes) {
            if (bytes.empty() || (bytes.size() != bufferSize && !stream->ended())) std::abort();
            handedOver.push_back(bytes);
        });
    } catch (const std::exception&) {
        outcome.named = false;  // a delimiter line the buffer cannot hold back: refused
        return outcome;
    }
    PartContent& content = *stream;
    // The receiver feeds a short header rest at once; a longer one goes the way of every read.
    std::string rest(header.content());
    if (rest.size() <= content.space().size()) (void)content.feed(rest);
    else body = std::string_view(rest.append(body));
    while (!body.empty() && !content.ended()) {
        const std::span<char> space = content.space();
        if (space.empty()) std::abort();  // the stream could never make progress
        const std::size_t count = std::min(nextSize(space.size()), body.size());
        useHandedOver(space.data());
        std::memcpy(space.data(), body.data(), count);
        body.remove_prefix(count);
        content.received(count);
    }
    try {
        content.finish();
    } catch (const Failure&) {
        if (content.ended()) std::abort();
        outcome.complete = false;  // no delimiter ended the content: a failed upload
    }
    useHandedOver(nullptr);
    if (content.written() != static_cast<std::int64_t>(outcome.written.size())) std::abort();
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
    std::vector<std::size_t> sizes(1 + in.byte() % 8);
    for (auto& each : sizes) each = 1 + in.byte() % 64;
    const std::size_t bufferSize = 1 + in.byte() * 8;
    const std::size_t headerLimit = 1 + in.byte() * 16;

    // The rest as a raw body.
    const std::size_t bufferCount = 2 + bufferSize % 3;
    receive(in.rest, sizes, bufferSize, bufferCount, headerLimit);

    // The rest as boundary, name and content of a valid body.
    std::string boundary(in.take(in.byte() % 80));
    for (char& c : boundary)
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '-' || c == '"') c = 'x';
    if (boundary.empty()) boundary = "b";
    std::string name(in.take(1 + in.byte() % 40));
    if (name.empty()) name = "n";
    for (char& c : name)
        if (c == '"' || c == '\r' || c == '\n') c = '_';
    const std::string content(in.rest);
    const std::string closing = "\r\n--" + boundary + "--";
    if (content.find(closing.substr(0, closing.size() - 2)) != std::string::npos)
        return 0;  // ambiguous: the content holds a delimiter, which ends the part
    const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
                             "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + closing + "\r\n";
    // Buffers whose halves are just large enough for a delimiter, or larger.
    const std::size_t roomy = 2 * (closing.size() + 64) + 1 + bufferSize;
    const Outcome outcome = receive(body, sizes, roomy, bufferCount, 1024 * 1024);
    if (!outcome.named || !outcome.complete || outcome.name != decodeUtf8Lossy(name) || outcome.written != content)
        std::abort();
    return 0;
}
