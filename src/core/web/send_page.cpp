#include "web/send_page.hpp"

#include "files/path_text.hpp"
#include "http/origin.hpp"
#include "text/escape_html.hpp"
#include "web/embedded_pages.hpp"
#include "web/page_answer.hpp"

namespace pelnor {
namespace {

// Where the browser reached this service: the connection's own address.
std::string reachedAddress(Exchange& exchange) {
    beast::error_code ec;
    const tcp::endpoint local = exchange.stream().socket().local_endpoint(ec);
    if (ec) return {};
    const std::string address = local.address().to_string();
    const std::string host = local.address().is_v6() ? "[" + address + "]" : address;
    return host + ":" + std::to_string(local.port());
}

}  // namespace

std::string sendPageFor(const std::filesystem::path& folder) {
    std::string page(web::sendPageHtml());
    static constexpr std::string_view shown = R"(<span class="folder" data-slot="folder">Downloads</span>)";
    const std::string name = utf8Text(folder.filename().empty() ? folder.parent_path().filename() : folder.filename());
    if (const auto at = page.find(shown); at != std::string::npos && !name.empty())
        page.replace(at, shown.size(), R"(<span class="folder" data-slot="folder">)" + escapeHtml(name) + "</span>");
    return page;
}

awaitable<Response> serveSendPage(const std::filesystem::path& folder, Exchange& exchange) {
    // A page opened through a name that is not this machine's own (a name
    // the router's DNS gives it) could send nothing: its requests would carry
    // an origin the cross-site rule refuses. The browser goes to the same
    // page at the address it reached instead.
    if (const auto host = exchange.field("host"); host && !hostHeaderNamesThisMachine(*host, machineHostName())) {
        if (const std::string address = reachedAddress(exchange); !address.empty()) {
            Response moved{http::status::temporary_redirect, ""};
            moved.headers = {{"Location", "http://" + address + "/send"}, {"Cache-Control", "no-store"}};
            co_return moved;
        }
    }
    co_return pageAnswer(http::status::ok, sendPageFor(folder));
}

}  // namespace pelnor
