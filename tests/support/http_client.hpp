#pragma once
// A plain HTTP/1.1 client for tests, on Beast, talking to 127.0.0.1.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelnor::test {

struct HttpReply {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case

    std::string header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
    bool has(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request on a new connection. A body sets Content-Length.
HttpReply httpRequest(std::uint16_t port, const std::string& method, const std::string& target,
                      const std::string& body = {}, const Headers& headers = {});
// The same from the local address `source` (127.0.0.2: another sender on this machine).
HttpReply httpRequestFrom(const std::string& source, std::uint16_t port, const std::string& method,
                          const std::string& target, const std::string& body = {}, const Headers& headers = {});

// Sends raw bytes (as many as the server takes) and returns everything it
// sends back until it closes the connection or stays silent for `quiet`.
std::string rawExchange(std::uint16_t port, std::string_view request,
                        std::chrono::milliseconds quiet = std::chrono::milliseconds(1000));

}  // namespace pelnor::test
