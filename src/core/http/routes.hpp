#pragma once

#include "http/router.hpp"

namespace pelnor {

// The service's route table, in the order requests try it.
Router buildRouteTable(Service& service);

}  // namespace pelnor
