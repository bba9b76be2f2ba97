// The re-split plan (ListView2) as plain data: rows kept sorted by piece name, at most one row
// per piece name, and the list operations of the Re-split tab as pure functions (its keys are in
// resplit_tab_view.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "format/divide_log_reader.h"

namespace vornadel {

// One row of the plan list. Code page 932 bytes.
struct PlanListRow {
  Cp932String piece_name;    // "再分割ファイル"
  Cp932String changed_name;  // "変更後": changed name or "-"
  Cp932String plan_row;      // hidden: "name,changed,number,offset,length" for ReSplitFile
};

// The plan row text of a log row: piece name + "," + changed name + "," + details.
Cp932String PlanRowText(const LogRow& row);

class ResplitPlan {
 public:
  // SpeedButton1 / Enter in ListView1: copies the log rows at the given indices (in log order,
  // whatever the order of the indices; indices out of range are ignored). A row whose piece name
  // equals (byte for byte) the piece name of a plan row is skipped. Returns the rows added.
  size_t CopySelected(const std::vector<LogRow>& log_rows, const std::vector<size_t>& selected);
  // SpeedButton2 / Delete in ListView2: removes the plan rows at the given indices.
  void RemoveSelected(const std::vector<size_t>& selected);
  void Clear() { rows_.clear(); }

  // Sorted by piece name in the user's locale order, without regard to case (CompareText); rows
  // whose names compare equal keep byte order.
  const std::vector<PlanListRow>& rows() const { return rows_; }
  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // The plan rows (hidden column) in list order.
  std::vector<Cp932String> PlanRows() const;

 private:
  std::vector<PlanListRow> rows_;
};

// For the command line: the indices of the log rows whose piece number (first field of the
// details) is named by numbers (UTF-8): piece numbers and ranges such as "2,5-7" (blanks allowed
// around the items). Indices ascend without duplicates. Throws ConversionError for an item that is
// not a number or a range of two numbers.
std::vector<size_t> SelectRowsByPieceNumbers(const std::vector<LogRow>& rows,
                                             const std::string& numbers);

}  // namespace vornadel
