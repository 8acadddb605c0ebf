/*
 * Decides whether a sender's request goes on. Paired phones and always-accepted addresses pass;
 * other senders are refused, let through or asked about in the window, as the unpairedSenders
 * setting says. m_open keeps one open question per address, so requests from one address at the
 * same time share its answer. ask shows the question and withdraws it on timeout or when the
 * watched socket's peer goes away. On an answer it records the result, removes the entry and
 * cancels the Question's timer, which wakes every waiter.
 */
#include "pairing/sender_gate.hpp"

#include "frontend_calls.hpp"
#include "http/peer_gone.hpp"
#include "text/utf8_start.hpp"
#include "texts.hpp"

namespace pelnor {
namespace {

// Bytes kept of a text's first line, cut on a character boundary.
constexpr std::size_t firstLineBytes = 200;

Response refused(std::string_view text) { return {http::status::forbidden, std::string(text)}; }

// Withdraws question `id` once `timer` expires, unless `settled` is set first.
awaitable<void> withdrawWhenDue(std::shared_ptr<net::steady_timer> timer, std::shared_ptr<bool> settled,
                                Frontend& frontend, std::uint64_t id) {
    // Cancellation gives an error code, so only a real expiry with no answer yet can withdraw the
    // question.
    auto [ec] = co_await timer->async_wait(net::as_tuple(net::use_awaitable));
    if (!*settled && !ec) frontend.withdrawQuestion(id);
}

}  // namespace

// An open question: its answer, and a timer that never expires, cancelled
// to wake the requests waiting for it.
struct SenderGate::Question {
    // The expiry is at time_point::max, so async_wait returns only when the timer is cancelled.
    explicit Question(net::io_context::executor_type loop) : answered(loop, net::steady_timer::time_point::max()) {}
    net::steady_timer answered;
    std::optional<bool> accepted;
};

std::string firstLineOf(std::string_view text) {
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    const std::string_view start = utf8Start(line, firstLineBytes);
    // An ellipsis marks a cut, for a line longer than 200 bytes; a line that only ends at \r or \n
    // gets none.
    return std::string(start) + (start.size() < line.size() ? "\u2026" : "");
}

SenderGate::SenderGate(net::io_context::executor_type loop, Frontend& frontend, const ServiceConfig& config,
                       const Log& log, AcceptedSenders& accepted)
    : m_loop(loop),
      m_frontend(frontend),
      m_config(config),
      m_log(log),
      m_accepted(accepted),
      m_setting(config.unpairedSenders) {}

// Trusted means paired, or from an address that is always accepted.
bool SenderGate::trusted(const Sender& sender) const { return sender.paired() || m_accepted.contains(sender.address); }

std::optional<Response> SenderGate::refusal(const Sender& sender) const {
    // Refused only under the refuse setting, and only for senders that are neither paired nor
    // accepted.
    if (m_setting.get() != UnpairedSenders::refuse || trusted(sender)) return std::nullopt;
    return refused(texts::onlyPairedSenders);
}

awaitable<std::optional<Response>> SenderGate::admit(Exchange& exchange, const SenderQuestion& sent) {
    const Sender sender = exchange.sender();
    // The exchange's socket is watched, so the question is withdrawn if that peer disconnects.
    co_return co_await admitWatching(sender, &exchange.stream().socket(), sent);
}

awaitable<std::optional<Response>> SenderGate::admit(const Sender& sender, const SenderQuestion& sent) {
    // Without a socket there is nothing to watch; only the timeout withdraws the question.
    co_return co_await admitWatching(sender, nullptr, sent);
}

awaitable<std::optional<Response>> SenderGate::admitWatching(const Sender& sender, tcp::socket* watched,
                                                             const SenderQuestion& sent) {
    if (auto answer = refusal(sender)) co_return answer;
    // Under the receive setting every sender goes on without a question.
    if (trusted(sender) || m_setting.get() == UnpairedSenders::receive) co_return std::nullopt;
    if (!m_frontend.attached()) {
        // No window to ask in: the request goes on, and std::exchange makes the log line appear
        // only the first time.
        if (!std::exchange(m_toldCannotAsk, true)) m_log.line(std::string(texts::cannotAskSenders));
        co_return std::nullopt;
    }

    std::shared_ptr<Question> question;
    if (const auto open = m_open.find(sender.address); open != m_open.end()) {
        question = open->second;  // this address's question is open: its answer holds for this request too
    } else {
        // The limit counts open addresses, not waiting requests: a request from an address that
        // already has a question joins it even at the limit.
        if (m_open.size() >= m_config.maxSenderQuestions) {
            Response busy{http::status::service_unavailable, std::string(texts::questionsBusy)};
            busy.headers = {{"Retry-After", "60"}};
            co_return busy;
        }
        question = std::make_shared<Question>(m_loop);
        // Entered before the co_await, so requests arriving meanwhile find this question and join
        // it.
        m_open.emplace(sender.address, question);
        // A named question, passed by reference: GCC 12 destroys a temporary
        // handed to a coroutine inside a co_await expression twice.
        SenderQuestion asked = sent;
        // Ids start at 1 and rise by one per question.
        asked.id = ++m_lastId;
        asked.address = sender.address;
        // ask returns only after it has set accepted.
        co_await ask(watched, asked, *question);
    }
    while (!question->accepted) co_await question->answered.async_wait(net::as_tuple(net::use_awaitable));
    // Both accept and always accept let the request go on; only decline refuses it.
    if (*question->accepted) co_return std::nullopt;
    co_return refused(texts::senderDeclined);
}

awaitable<void> SenderGate::ask(tcp::socket* watched, const SenderQuestion& asked, Question& question) {
    // Withdrawn when its time runs out, or when the sender goes away.
    const auto settled = std::make_shared<bool>(false);
    // settled is shared with both watchers and set as soon as an answer comes.
    const auto due = std::make_shared<net::steady_timer>(m_loop, m_config.senderQuestionTimeout);
    net::co_spawn(m_loop, withdrawWhenDue(due, settled, m_frontend, asked.id), net::detached);
    if (watched) {
        net::co_spawn(
            m_loop,
            whenPeerGone(*watched, settled, [&frontend = m_frontend, id = asked.id] { frontend.withdrawQuestion(id); }),
            net::detached);
    }

    const std::string address = asked.address;
    const SenderAnswer answer = co_await askWindow<SenderAnswer>(
        m_loop, m_frontend, [&asked](Frontend& window, auto done) { window.askSender(asked, std::move(done)); });
    *settled = true;
    // Stops the timeout watcher; its wait ends with an error, so it does not withdraw the
    // question.
    due->cancel();
    beast::error_code ignored;
    if (watched) watched->cancel(ignored);  // ends the watch

    // alwaysAccept also adds the address to the accepted senders, so later requests from it pass
    // without a question.
    if (answer == SenderAnswer::alwaysAccept) m_accepted.accept(address);
    question.accepted = answer != SenderAnswer::decline;
    // Erased before the waiters wake, so the next request from this address opens a new question.
    m_open.erase(address);
    // Wakes every request waiting on this question.
    question.answered.cancel();
}

}  // namespace pelnor
