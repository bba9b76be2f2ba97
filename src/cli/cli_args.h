// The command line of one command: options by name, their values and the positional arguments.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vornadel::cli {

// Bad usage: exit status 2. what() names the option or argument at fault.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One option a command accepts: "--name", optionally "-c", with or without a value.
struct OptionDef {
  std::string name;  // without the leading "--"
  char short_name = 0;
  bool takes_value = false;
};

class ParsedArgs {
 public:
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The value of an option given once (the last one wins when given again).
  std::optional<std::string> Value(const std::string& name) const;
  const std::vector<std::string>& positionals() const { return positionals_; }

  // Throws UsageError unless the number of positional arguments is within min … max.
  void ExpectPositionals(size_t min, size_t max, const std::string& what) const;

 private:
  friend ParsedArgs ParseArgs(const std::vector<std::string>& args,
                              const std::vector<OptionDef>& defs);
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positionals_;
};

// Parses "--name value", "--name=value", "-c value", "-cvalue", flags and positionals; "--"
// ends the options. Throws UsageError for an unknown option, a missing value or a value given
// to a flag.
ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionDef>& defs);

}  // namespace vornadel::cli
