#pragma once
// Namespace aliases for the core's network sources. Only .cpp files and
// core-internal headers include this; the window never sees Beast.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace pelnor {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using udp = net::ip::udp;
template <class T>
using awaitable = net::awaitable<T>;

}  // namespace pelnor
