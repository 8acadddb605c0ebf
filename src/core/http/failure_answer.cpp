/*
 * Awaits a handler's work and turns what it throws into an answer: the memory-budget and
 * malformed-body failures are rethrown for the session to answer, a body too large becomes 413, a
 * failure the `refused` predicate accepts becomes 400, and anything else 500.
 */
#include "http/failure_answer.hpp"

#include "errors.hpp"
#include "http/exchange.hpp"

namespace pelnor {

awaitable<Response> answerFailures(std::string prefix, const Log& log, awaitable<Response> work, RefusedInput refused) {
    http::status status = http::status::internal_server_error;
    std::string failure;
    try {
        co_return co_await std::move(work);
    } catch (const OverMemoryBudget&) {
        throw;
    } catch (const MalformedRequest&) {
        throw;
    } catch (const BodyTooLarge& e) {
        status = http::status::payload_too_large;
        failure = describe(e);
    } catch (const std::exception& e) {
        // `refused` defaults to nullptr, so it is tested before being called.
        if (refused && refused(e)) status = http::status::bad_request;
        failure = describe(e);
    }
    const std::string answer = prefix + failure;
    // Only the 400 answers go unlogged; 413 and 500 are logged with the prefix.
    if (status != http::status::bad_request) log.line(answer);
    co_return Response{status, answer};
}

}  // namespace pelnor
