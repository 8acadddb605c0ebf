// A phone's call history or file offer as the body of its real request,
// through the HTTP session, the route table and the handler. The first byte
// picks the route and the Content-Type; the rest is the body, sent with its
// length.
//
// A call history that was answered 200 is saved as one file holding the
// document that was sent; one that was refused leaves no file, except when
// only its "calls" could not be counted for the message bar (the file is
// written before that count). An offer never saves anything.

#include "fuzz_service.hpp"

#include "phone/json_document.hpp"
#include "routes.hpp"
#include "text/charset.hpp"
#include "texts.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

using namespace pelnor;

namespace {

const std::array<std::optional<std::string>, 6> contentTypes{
    std::nullopt,
    "application/json",
    "application/json; charset=utf-8",
    "application/json; charset=ISO-8859-1",
    "text/plain; charset=\"us-ascii\"",
    "application/json; charset=utf-16",
};

std::string request(std::string_view path, const std::optional<std::string>& contentType, std::string_view body) {
    std::string text = "POST " + std::string(path) + " HTTP/1.1\r\nHost: desktop\r\n";
    if (contentType) text += "Content-Type: " + *contentType + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    text += body;
    return text;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The document's compact form, none when it is not one JSON object.
std::optional<std::string> compactObject(std::string_view text) {
    try {
        const JsonDocument document = JsonDocument::parse(text);
        if (!document.root().is(JsonKind::Object)) return std::nullopt;
        return document.root().compact();
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

void checkCallHistory(const fuzz::FuzzService& fixture, const std::string& answer, std::string_view body,
                      const std::optional<std::string>& contentType) {
    const auto& saved = fixture.saved();
    if (!answer.starts_with("HTTP/1.1 200 ")) {
        if (!saved.empty() && answer.find(texts::callsWithoutLength) == std::string::npos)
            fuzz::fail("a refused call history left a file");
        return;
    }
    if (saved.size() != 1 || !saved[0].starts_with(texts::callHistoryFilePrefix) || !saved[0].ends_with(".json"))
        fuzz::fail("an accepted call history is not one call_history_*.json file");
    if (answer.find(saved[0]) == std::string::npos) fuzz::fail("the answer does not name the saved file");
    std::optional<std::string> sent;
    try {
        sent = compactObject(decodeBody(body, contentType));
    } catch (const DecodeError&) {
    }
    if (!sent) fuzz::fail("a body that is no JSON object was accepted");
    if (compactObject(readFile(fixture.downloads() / saved[0])) != sent)
        fuzz::fail("the saved call history is not the document that was sent");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzService fixture;
    static const auto router = std::make_shared<const Router>(fixture.routeTable());
    if (size == 0) return 0;
    const bool callHistory = data[0] % 2 == 0;
    const std::optional<std::string>& contentType = contentTypes[(data[0] / 2) % contentTypes.size()];
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string path = callHistory ? "/call_history" : "/send_file_accept_notification";
    const std::string answer = fixture.exchange(router, request(path, contentType, body));
    if (callHistory) {
        checkCallHistory(fixture, answer, body, contentType);
    } else if (!fixture.saved().empty()) {
        fuzz::fail("a file offer saved a file");
    }
    return 0;
}
