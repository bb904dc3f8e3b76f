// Numbers that change whenever a module or a model is registered (or
// replaced), so that what is worked out from the registries (route
// discovery) can be kept until one of them changes.
#pragma once

#include <cstdint>

namespace hostkit {

std::uint64_t modules_generation();
std::uint64_t models_generation();

}  // namespace hostkit
