// pelnor-service: the service without a window, for machines without a
// desktop (and Windows). "--headless" is accepted and changes nothing, so
// scripts call it as they call `pelnor --headless`.

#include "headless.hpp"

int main() { return pelnor::runHeadless(); }
