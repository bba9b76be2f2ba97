#pragma once

#include <cstdint>
#include <string>

namespace vornadel {

// "1,234,567"; -1 gives "-1".
std::string GroupDigits(int64_t value);

}  // namespace vornadel
