#pragma once
// The sub-router that takes POST /send_file_accept_notification: a phone
// offers files and waits until the user has answered the offer dialog.

#include "context.hpp"
#include "http/router.hpp"

namespace pelnor {

Router set_file_accept_notification(const Context& context);

}  // namespace pelnor
