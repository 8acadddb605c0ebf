// Raw bytes into an HTTP session, through the whole route table, with a
// frontend that answers at once. The Downloads directory is a temporary one;
// nothing may be written anywhere else (the fixture checks).
//
// What comes back is a run of complete HTTP responses, up to a switch to the
// WebSocket protocol. Answers to HEAD carry no body although their length is
// the body's, so inputs that may hold one are not checked that way.

#include "fuzz_service.hpp"

#include "net/beast.hpp"
#include "routes.hpp"

#include <cstdint>
#include <string>
#include <string_view>

using namespace pelnor;

namespace {

void checkResponses(std::string_view answer) {
    while (!answer.empty()) {
        http::response_parser<http::string_body> parser;
        parser.eager(true);
        parser.body_limit(boost::none);
        beast::error_code ec;
        const std::size_t used = parser.put(net::buffer(answer.data(), answer.size()), ec);
        if (!ec && !parser.is_done()) parser.put_eof(ec);
        if (ec || !parser.is_done()) fuzz::fail("not a complete HTTP response: " + std::string(answer.substr(0, 200)));
        if (parser.get().result() == http::status::switching_protocols) return;
        answer.remove_prefix(used);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzService fixture;
    static const auto router = std::make_shared<const Router>(fixture.routeTable());
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string answer = fixture.exchange(router, input);
    if (input.find("HEAD") == std::string_view::npos) checkResponses(answer);
    return 0;
}
