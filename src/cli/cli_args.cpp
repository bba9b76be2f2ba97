/*
 * Turns one command's argument list into options and positional arguments, checked against a table
 * of OptionDef entries. ParseArgs walks the list once, matches long names with FindLong and single
 * letters with FindShort, and files every occurrence under the option's long name, so Has and
 * Value treat "-s" and "--size" as one option. Every problem is thrown as UsageError.
 */
#include "cli/cli_args.h"

namespace vornadel::cli {

std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
  auto it = values_.find(name);
  // A flag is stored as one empty string per occurrence, so Value("random") after "--random" gives
  // an empty string, not nullopt; only an option never given gives nullopt.
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

void ParsedArgs::ExpectPositionals(size_t min, size_t max, const std::string& what) const {
  if (positionals_.size() < min) throw UsageError("missing " + what);
  if (positionals_.size() > max) {
    // The first surplus argument is named: with min 1, max 1 and positionals "a b", the text is
    // "unexpected argument 'b'".
    throw UsageError("unexpected argument '" + positionals_[max] + "'");
  }
}

namespace {

const OptionDef* FindLong(const std::vector<OptionDef>& defs, const std::string& name) {
  for (const OptionDef& def : defs) {
    if (def.name == name) return &def;
  }
  return nullptr;
}

const OptionDef* FindShort(const std::vector<OptionDef>& defs, char c) {
  for (const OptionDef& def : defs) {
    // A definition without a short letter holds 0 and must never match, whatever character follows
    // the dash.
    if (def.short_name != 0 && def.short_name == c) return &def;
  }
  return nullptr;
}

}  // namespace

ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionDef>& defs) {
  ParsedArgs parsed;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as positionals, and so does everything after "--".
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      parsed.positionals_.push_back(arg);
      continue;
    }
    // Only the first "--" ends the options; a later one is kept as a positional by the test above.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const OptionDef* def = nullptr;
    std::string shown;
    std::optional<std::string> inline_value;
    if (arg.rfind("--", 0) == 0) {
      const size_t eq = arg.find('=');
      // For "--size=5" eq is 6, so the name is substr(2, 4), "size", and the value is "5"; "--=x"
      // gives an empty name, reported as unknown option "--".
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      if (eq != std::string::npos) inline_value = arg.substr(eq + 1);
      shown = "--" + name;
      def = FindLong(defs, name);
    } else {
      shown = arg.substr(0, 2);
      def = FindShort(defs, arg[1]);
      // "-s100" yields shown "-s" and value "100"; short flags cannot be bundled.
      if (arg.size() > 2) inline_value = arg.substr(2);
      // For a flag letter followed by more text, such as "-yx", the whole argument is named, since
      // the rest is not a value.
      if (def != nullptr && !def->takes_value && inline_value) {
        throw UsageError("unknown option " + arg);
      }
    }
    if (def == nullptr) throw UsageError("unknown option " + shown);
    if (!def->takes_value) {
      if (inline_value) throw UsageError("option " + shown + " takes no value");
      // Each occurrence of a flag is recorded, so Has becomes true even though no value exists.
      parsed.values_[def->name].push_back(std::string());
      continue;
    }
    if (!inline_value) {
      // The next argument is taken as the value even if it starts with a dash: "--output --yes"
      // makes "--yes" the folder.
      if (i + 1 >= args.size()) throw UsageError("option " + shown + " needs a value");
      inline_value = args[++i];
    }
    // Keyed by the long name whichever form was typed; repeated values pile up and Value returns
    // the last.
    parsed.values_[def->name].push_back(*inline_value);
  }
  return parsed;
}

}  // namespace vornadel::cli
