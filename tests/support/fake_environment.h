// An environment given as a table, for the rules that read environment variables.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "common/environment.h"

namespace vornadel::testing {

// Only the variables of the table are set.
inline EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace vornadel::testing
