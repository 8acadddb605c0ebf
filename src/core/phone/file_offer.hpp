#pragma once
// The sub-router that takes POST /send_file_accept_notification: a phone
// offers files and waits until the user has answered the offer dialog.

#include "http/router.hpp"

namespace pelnor {

Router set_file_accept_notification(Service& service);

}  // namespace pelnor
