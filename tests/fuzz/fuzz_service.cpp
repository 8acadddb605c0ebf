#include "fuzz_service.hpp"

#include "http/beast.hpp"
#include "http/server.hpp"

#include <cstdlib>
#include <stdexcept>

namespace pelnor::fuzz {

struct FuzzService::Loopback {
    explicit Loopback(net::io_context& ioc) : acceptor(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {}
    tcp::acceptor acceptor;
};

FuzzService::FuzzService() : m_log([](std::string_view) {}, [](std::string_view) {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelnor-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_downloads = pattern;

    ServiceConfig config;
    config.httpPort = 0;
    config.downloadDirectory = m_downloads;
    config.startDelay = std::chrono::hours(24);  // the service itself never starts listening
    config.headerTimeout = std::chrono::milliseconds(200);
    config.bodyInactivityTimeout = std::chrono::milliseconds(200);
    config.transferResetDelay = std::chrono::milliseconds(0);
    m_service = std::make_unique<Service>(config, m_frontend, m_log, systemClock(),
                                          [] { return std::vector<NetInterface>{}; });
    m_service->start();
    m_loopback = std::make_unique<Loopback>(m_service->ioContext());
}

FuzzService::~FuzzService() {
    std::error_code ignored;
    std::filesystem::remove_all(m_downloads, ignored);
}

void FuzzService::exchange(const std::shared_ptr<const Router>& router, std::string_view bytes) {
    auto& ioc = m_service->ioContext();
    tcp::socket client(ioc);
    client.connect(m_loopback->acceptor.local_endpoint());
    tcp::socket server = m_loopback->acceptor.accept();

    bool done = false;
    net::co_spawn(ioc, runSession(*m_service, router, std::move(server)), [&](std::exception_ptr) { done = true; });

    // Write everything, then say the input has ended; read whatever comes back.
    net::async_write(client, net::buffer(bytes), [&](beast::error_code, std::size_t) {
        beast::error_code ignored;
        client.shutdown(tcp::socket::shutdown_send, ignored);
    });
    std::array<char, 4096> sink;
    std::function<void(beast::error_code, std::size_t)> drain = [&](beast::error_code ec, std::size_t) {
        if (!ec) client.async_read_some(net::buffer(sink), drain);
    };
    client.async_read_some(net::buffer(sink), drain);

    ioc.restart();
    while (!done) ioc.run_one();
    // Let the timers and writes that the session left behind finish.
    ioc.run_for(std::chrono::milliseconds(1));
    beast::error_code ignored;
    client.close(ignored);
    ioc.poll();
}

}  // namespace pelnor::fuzz
