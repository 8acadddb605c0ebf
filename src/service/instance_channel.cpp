#include "instance_channel.hpp"

#include "errors.hpp"
#include "instance_channel_transport.hpp"

#include <thread>

namespace pelnor {
namespace {

using namespace std::chrono_literals;
constexpr auto asTuple = net::as_tuple(net::use_awaitable);

constexpr std::size_t maxRequest = 64;
constexpr std::size_t maxAnswer = 4096;
constexpr auto requestDeadline = 2s;  // a peer that says nothing holds the channel no longer
constexpr auto connectPatience = 3s;  // a run that holds the lock listens within this
constexpr auto answerPatience = 10s;  // more than a login link may wait for the listener

// An answer that fails (no random bytes) is an empty line, as for "none".
std::string answerTo(std::string_view request, const ChannelAnswers& answers) try {
    if (request == channelRequests::show) {
        if (!answers.show) return "no";
        answers.show();
        return "yes";
    }
    if (request == channelRequests::loginLink) return answers.loginLink().value_or("");
    return {};
} catch (const std::exception&) {
    return {};
}

awaitable<void> answerOne(ChannelStream peer, const ChannelAnswers& answers) {
    net::steady_timer deadline(peer.get_executor(), requestDeadline);
    deadline.async_wait([&peer](boost::system::error_code ec) {
        if (!ec) peer.close();
    });
    std::string request;
    const auto [ec, size] =
        co_await net::async_read_until(peer, net::dynamic_buffer(request, maxRequest), '\n', asTuple);
    deadline.cancel();
    if (ec) co_return;
    request.resize(size - 1);
    const std::string answer = answerTo(request, answers) + "\n";
    co_await net::async_write(peer, net::buffer(answer), asTuple);
}

// One peer at a time: the channel is this user's own, and answers are quick.
awaitable<void> serve(ChannelListener& listener, const ChannelAnswers& answers) {
    for (;;) {
        std::optional<ChannelStream> peer;
        try {
            peer.emplace(co_await listener.accept());
        } catch (const std::exception&) {  // Asio's failures and the platform part's
        }
        if (peer) {
            co_await answerOne(std::move(*peer), answers);
        } else {
            // Out of descriptors, say: the next try comes a little later.
            net::steady_timer pause(co_await net::this_coro::executor, 100ms);
            co_await pause.async_wait(asTuple);
        }
    }
}

awaitable<ChannelStream> connectSoon(const std::filesystem::path& directory) {
    const auto executor = co_await net::this_coro::executor;
    const auto giveUp = std::chrono::steady_clock::now() + connectPatience;
    for (;;) {
        try {
            co_return connectChannel(executor, directory);
        } catch (const std::exception&) {  // Asio's failures and the platform part's
            if (std::chrono::steady_clock::now() >= giveUp) throw;
        }
        net::steady_timer pause(executor, 50ms);
        co_await pause.async_wait(net::use_awaitable);
    }
}

awaitable<void> ask(std::filesystem::path directory, std::string request, std::optional<std::string>& answer) {
    ChannelStream stream = co_await connectSoon(directory);
    request += '\n';
    co_await net::async_write(stream, net::buffer(request), net::use_awaitable);
    std::string line;
    const std::size_t size =
        co_await net::async_read_until(stream, net::dynamic_buffer(line, maxAnswer), '\n', net::use_awaitable);
    line.resize(size - 1);
    answer = std::move(line);
}

}  // namespace

struct InstanceChannel::Impl {
    // The loop first: it outlives the listener and the coroutine that uses it.
    net::io_context ioc{1};
    ChannelAnswers answers;
    std::unique_ptr<ChannelListener> listener;
    std::thread thread;
};

InstanceChannel::InstanceChannel(const std::filesystem::path& directory, ChannelAnswers answers, const Log& log)
    : m(std::make_unique<Impl>()) {
    m->answers = std::move(answers);
    try {
        m->listener = std::make_unique<ChannelListener>(m->ioc.get_executor(), directory);
    } catch (const std::exception& e) {
        log.report("Cannot listen for later launches: " + describe(e));
        return;
    }
    net::co_spawn(m->ioc, serve(*m->listener, m->answers), net::detached);
    m->thread = std::thread([impl = m.get()] { impl->ioc.run(); });
}

InstanceChannel::~InstanceChannel() {
    m->ioc.stop();
    if (m->thread.joinable()) m->thread.join();
}

bool InstanceChannel::listening() const { return m->listener != nullptr; }

std::optional<std::string> askRunningInstance(const std::filesystem::path& directory, std::string_view request) {
    net::io_context ioc{1};
    std::optional<std::string> answer;
    net::co_spawn(ioc, ask(directory, std::string(request), answer), net::detached);
    ioc.run_for(connectPatience + answerPatience);
    return answer;
}

}  // namespace pelnor
