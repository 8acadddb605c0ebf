#pragma once
// GET /send: the page from which any phone's browser sends files and texts to
// this desktop without an app. The page posts each file to /file and each
// text to /message, the same requests the phone app makes. Its source is
// web/send.html; the answer is never cached and may load nothing from
// another origin. Its footer names the folder received files go to (the
// folder's own name only: the path would tell any sender the user's name).

#include "http/exchange.hpp"
#include "http/response.hpp"

#include <filesystem>
#include <string>

namespace pelnor {

// The page, its footer naming `folder`.
std::string sendPageFor(const std::filesystem::path& folder);

awaitable<Response> serveSendPage(const std::filesystem::path& folder, Exchange& exchange);

}  // namespace pelnor
