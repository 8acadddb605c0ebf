#pragma once
// How a handler that reads a body answers its failures, in one place.

#include "http/response.hpp"
#include "log.hpp"

#include <exception>
#include <string>

namespace pelnor {

// Failures that are the sender's input refused: answered 400, not logged.
using RefusedInput = bool (*)(const std::exception& failure);

// Awaits `work` and answers as it does. When it throws, the answer is
// `prefix` + the failure's description, also logged: 413 for a body too large
// (BodyTooLarge), 500 for anything else; a failure that `refused` names gets
// 400 without a log line. A body over the shared memory budget
// (OverMemoryBudget) is left to the session's own 503, and a body whose
// framing cannot be read (MalformedRequest) to the session's 400 or 431.
awaitable<Response> answerFailures(std::string prefix, const Log& log, awaitable<Response> work,
                                   RefusedInput refused = nullptr);

}  // namespace pelnor
