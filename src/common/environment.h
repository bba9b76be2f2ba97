// The process environment as the core reads it, behind a lookup that tests replace with a table.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vornadel {

// The value of an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The lookup of this process's environment (getenv).
std::optional<std::string> ProcessEnvironment(const std::string& name);

// The value of name, or "" when it is not set.
inline std::string EnvironmentText(const EnvironmentLookup& environment, const std::string& name) {
  return environment(name).value_or(std::string());
}

}  // namespace vornadel
