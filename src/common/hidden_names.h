// Telling the hidden names that HiddenNameBeside (file.h) gives from any other name, and the one
// hidden name beside a file that stays the same from call to call.
#pragma once

#include <string>

namespace vornadel {

// True when candidate is a name that HiddenNameBeside(name, ending) gives: exactly its shape, the
// part that differs from call to call included.
bool IsHiddenNameBeside(const std::string& candidate, const std::string& name,
                        const std::string& ending);

// The one hidden name beside `name` that stays the same from call to call: "." + name + ending,
// a long name left out as HiddenNameBeside leaves it out. ending must start with a character
// that the differing part of HiddenNameBeside never holds (a letter past "f", or a dot followed
// by one), so that the two never meet.
std::string FixedHiddenNameBeside(const std::string& name, const std::string& ending);

}  // namespace vornadel
