/*
 * Reads this process's environment via getenv; unset names give nullopt, empty values an empty
 * string.
 */
#include "common/environment.h"

#include <cstdlib>

namespace vornadel {

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace vornadel
