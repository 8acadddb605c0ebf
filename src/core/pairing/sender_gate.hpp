#pragma once
// Who may make the desktop keep something: the routes that receive (files,
// texts, call histories, file offers) pass here before they act. A paired
// phone and an address always accepted pass; anyone else meets the user's
// setting (UnpairedSenders): received, refused at once, or asked about.
//
// Asking: the frontend shows "<address> wants to send <what>" with Accept,
// Decline and "Always accept from <address>". The request waits for the
// answer, at most `senderQuestionTimeout`; no answer in time, or a sender
// that goes away, withdraws the question (declined). One question per
// address at a time: what the same address sends meanwhile waits for that
// answer and shares it. At most `maxSenderQuestions` addresses wait at once;
// a further one gets 503 at once, since the user's attention is what ran
// out, not anything this sender did. Where nothing can ask (no window and no
// page open), asking receives, and the log says so once.
// Service thread only, but for the setting. Core-internal: includes Asio.

#include "config.hpp"
#include "frontend.hpp"
#include "http/exchange.hpp"
#include "http/response.hpp"
#include "log.hpp"
#include "net/beast.hpp"
#include "pairing/accepted_senders.hpp"
#include "unpaired_senders.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pelnor {

class SenderGate {
public:
    SenderGate(net::io_context::executor_type loop, Frontend& frontend, const ServiceConfig& config, const Log& log,
               AcceptedSenders& accepted);

    UnpairedSendersSetting& setting() { return m_setting; }
    AcceptedSenders& accepted() { return m_accepted; }

    // The answer for a sender the setting refuses (403, plain text), before
    // anything of its request is read; none for any other.
    std::optional<Response> refusal(const Sender& sender) const;

    // None when the request's sender may go on; else the answer to give
    // (403 refused or declined, 503 while too many questions wait). Under
    // ask this waits for the user's answer. `sent` says what is sent (its
    // kind, size, names, first line); the gate numbers the question and puts
    // in the address. Pass a named value: GCC 12 destroys a temporary handed
    // to a coroutine inside a co_await expression twice.
    awaitable<std::optional<Response>> admit(Exchange& exchange, const SenderQuestion& sent);
    // The same for what comes over a connection that is no request (a
    // WebSocket's text): no watch for the peer going, only the time.
    awaitable<std::optional<Response>> admit(const Sender& sender, const SenderQuestion& sent);

private:
    struct Question;
    bool trusted(const Sender& sender) const;
    // Puts the question to the frontend and waits for its answer, then
    // wakes the requests that wait for it.
    awaitable<std::optional<Response>> admitWatching(const Sender& sender, tcp::socket* watched,
                                                     const SenderQuestion& sent);
    awaitable<void> ask(tcp::socket* watched, const SenderQuestion& asked, Question& question);

    net::io_context::executor_type m_loop;
    Frontend& m_frontend;
    const ServiceConfig& m_config;
    const Log& m_log;
    AcceptedSenders& m_accepted;
    UnpairedSendersSetting m_setting;
    std::map<std::string, std::shared_ptr<Question>> m_open;  // by address
    std::uint64_t m_lastId = 0;
    bool m_toldCannotAsk = false;
};

// A text's first line as a question shows it: up to the first line break,
// cut on a character boundary.
std::string firstLineOf(std::string_view text);

}  // namespace pelnor
