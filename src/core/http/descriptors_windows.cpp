#include "http/descriptors.hpp"

namespace pelnor {

void raiseDescriptorLimit() {}

int openSpareDescriptor() { return -1; }

void closeSpareDescriptor(int) {}

}  // namespace pelnor
