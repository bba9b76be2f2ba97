/*
 * Formats the texts of the two RecoveryDataError cases, each naming the stream offset with its
 * digits grouped.
 */
#include "engines/recovery/payload_stream.h"

#include "common/group_digits.h"
#include "common/translate.h"

namespace vornadel {

std::string ChangedUnitText(uint64_t offset) {
  return FormatText(N_("修復データを作るために読み直したデータが、最初に読んだときと違います (位置 "
                       "%s)"),
                    {GroupDigits(static_cast<int64_t>(offset))});
}

std::string WrongRebuildText(uint64_t offset) {
  return FormatText(N_("修復したデータが元のデータと一致しません (位置 %s)"),
                    {GroupDigits(static_cast<int64_t>(offset))});
}

}  // namespace vornadel
