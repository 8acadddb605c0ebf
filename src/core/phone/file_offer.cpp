#include "phone/file_offer.hpp"

namespace pelnor {

Router set_file_accept_notification(Service&) { return Router{}; }

}  // namespace pelnor
