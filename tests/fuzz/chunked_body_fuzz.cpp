// A chunked POST /message built from the input: its text cut into chunks
// (sizes and extensions chosen by the input), then a trailer of the input's
// bytes, repeated to reach sizes around and past the header's limit. The
// fuzzer owns the content of every field; the framing around it is valid.
//
// Whatever the trailer holds, the session answers exactly once with a
// complete response: 200 (or 500 for a text that is not UTF-8) when the
// trailer is empty; a refusal (400 for damage read before the bound, else 431)
// when it is longer than twice the limit; nothing else but 400 or 431 in
// between. A trailer holding a blank line would end the request early and
// make the rest a second one, so such inputs are not built.

#include "fuzz_service.hpp"

#include "net/beast.hpp"
#include "routes.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

using namespace pelnor;

namespace {

struct Built {
    std::string request;
    std::size_t trailerSize = 0;
};

// Input: [chunk size][extension?][trailer repeats] text NUL NUL trailer
Built build(std::string_view input) {
    Built built;
    if (input.size() < 3) return built;
    const std::size_t chunkSize = 1 + static_cast<unsigned char>(input[0]) % 64;
    const bool extension = input[1] & 1;
    const std::size_t repeats = 1 + static_cast<unsigned char>(input[2]) * 600;
    input.remove_prefix(3);
    const std::size_t split = input.find(std::string_view("\0\0", 2));
    const std::string_view text = input.substr(0, split);
    const std::string_view trailer = split == std::string_view::npos ? std::string_view() : input.substr(split + 2);
    const std::string twice = std::string(trailer) + std::string(trailer);
    if (trailer.starts_with("\r\n") || twice.find("\r\n\r\n") != std::string::npos) return built;

    built.request = "POST /message HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < text.size(); at += chunkSize) {
        const std::string_view chunk = text.substr(at, chunkSize);
        char size[32];
        std::snprintf(size, sizeof size, "%zx", chunk.size());
        built.request += size;
        if (extension) built.request += ";x=y";
        built.request += "\r\n";
        built.request += chunk;
        built.request += "\r\n";
    }
    built.request += "0\r\n";
    if (!trailer.empty()) {
        // Past the session's bound (twice the 64 KiB header limit), not without end.
        const std::size_t most = std::min(repeats, 256 * 1024 / trailer.size() + 1);
        for (std::size_t i = 0; i < most; ++i) built.request += trailer;
        built.trailerSize = most * trailer.size();
    }
    built.request += "\r\n";
    return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzService fixture;
    static const auto router = std::make_shared<const Router>(fixture.routeTable());
    const Built built = build(std::string_view(reinterpret_cast<const char*>(data), size));
    if (built.request.empty()) return 0;
    const std::string answer = fixture.exchange(router, built.request);

    http::response_parser<http::string_body> parser;
    parser.eager(true);
    beast::error_code ec;
    const std::size_t used = parser.put(net::buffer(answer.data(), answer.size()), ec);
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    if (ec || !parser.is_done()) fuzz::fail("not a complete HTTP response: " + answer.substr(0, 200));
    if (used != answer.size()) fuzz::fail("more than one answer: " + answer.substr(0, 400));

    const unsigned status = parser.get().result_int();
    const std::size_t limit = fixture.service().context().config.maxRequestHeader;
    const bool expected = built.trailerSize == 0 ? status == 200 || status == 500
                          : built.trailerSize > 2 * limit
                              ? status == 400 || status == 431
                              : status == 200 || status == 500 || status == 400 || status == 431;
    if (!expected)
        fuzz::fail("answered " + std::to_string(status) + " to a trailer of " + std::to_string(built.trailerSize) +
                   " bytes");
    return 0;
}
