// The piece-size option of split: KB as on the Split tab ("1,440" and "1440" both read as
// 1,440 KB), or with a unit K, M or G; one value means both bounds, "MIN-MAX" two.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vornadel::cli {

// One size in bytes (always a whole number of KB). Throws UsageError naming option.
int64_t ParseSizeValue(const std::string& text, const std::string& option);

// The two bounds in bytes, as given (either may be the larger). Throws UsageError naming
// option for a text that is not a size or a bound outside 1 KB … 2,097,151 KB.
std::pair<int64_t, int64_t> ParseSizeBounds(const std::string& text, const std::string& option);

}  // namespace vornadel::cli
