#include "engines/resplit/resplit_plan.h"

#include <algorithm>
#include <cstdint>

#include "common/cp932.h"
#include "common/decimal.h"
#include "common/file_list.h"
#include "common/fs_error.h"

namespace vornadel {
namespace {

// Locale order without regard to case on the names as shown; byte order between names that
// compare equal keeps the order total.
bool PieceNameLess(const Cp932String& a, const Cp932String& b) {
  const int c = CompareText(a.ToUtf8ForDisplay(), b.ToUtf8ForDisplay());
  if (c != 0) return c < 0;
  return a < b;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Piece numbers as the command line names them and the log's rows hold them: digits only, no
// sign, no "," groups, at most 32 bits.
constexpr DecimalSyntax kPieceNumberSyntax{.min = 0, .max = kInt32Max};

// A piece number of an item of the command line (UTF-8); the error names the whole item.
int64_t ParsePieceNumber(const std::string& text, const std::string& item) {
  const std::optional<int64_t> value = ParseDecimal(text, kPieceNumberSyntax);
  if (!value) ThrowNotInteger(item);
  return *value;
}

// The piece number of a log row (first field of its details); -1 when it is not a number.
int64_t RowNumber(const LogRow& row) {
  const std::string& details = row.details.bytes();
  const std::string field = details.substr(0, details.find(','));
  return ParseDecimal(field, kPieceNumberSyntax).value_or(-1);
}

}  // namespace

Cp932String PlanRowText(const LogRow& row) {
  const Cp932String comma(",");
  return row.piece_name + comma + row.changed_name + comma + row.details;
}

size_t ResplitPlan::CopySelected(const std::vector<LogRow>& log_rows,
                                 const std::vector<size_t>& selected) {
  std::vector<size_t> order;
  for (const size_t i : selected) {
    if (i < log_rows.size()) order.push_back(i);
  }
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());

  size_t added = 0;
  for (const size_t i : order) {
    const LogRow& row = log_rows[i];
    const bool present = std::any_of(rows_.begin(), rows_.end(), [&](const PlanListRow& r) {
      return r.piece_name == row.piece_name;
    });
    if (present) continue;
    rows_.push_back({row.piece_name, row.changed_name, PlanRowText(row)});
    ++added;
  }
  std::stable_sort(rows_.begin(), rows_.end(), [](const PlanListRow& a, const PlanListRow& b) {
    return PieceNameLess(a.piece_name, b.piece_name);
  });
  return added;
}

void ResplitPlan::RemoveSelected(const std::vector<size_t>& selected) {
  std::vector<bool> remove(rows_.size(), false);
  for (const size_t i : selected) {
    if (i < rows_.size()) remove[i] = true;
  }
  std::vector<PlanListRow> kept;
  kept.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!remove[i]) kept.push_back(std::move(rows_[i]));
  }
  rows_ = std::move(kept);
}

std::vector<Cp932String> ResplitPlan::PlanRows() const {
  std::vector<Cp932String> plan;
  plan.reserve(rows_.size());
  for (const auto& r : rows_) plan.push_back(r.plan_row);
  return plan;
}

std::vector<size_t> SelectRowsByPieceNumbers(const std::vector<LogRow>& rows,
                                             const std::string& numbers) {
  struct Range {
    int64_t first;
    int64_t last;
  };
  std::vector<Range> ranges;
  size_t pos = 0;
  while (pos <= numbers.size()) {
    size_t comma = numbers.find(',', pos);
    if (comma == std::string::npos) comma = numbers.size();
    const std::string item = Trimmed(numbers.substr(pos, comma - pos));
    const size_t dash = item.find('-');
    if (dash == std::string::npos) {
      const int64_t n = ParsePieceNumber(item, item);
      ranges.push_back({n, n});
    } else {
      const int64_t first = ParsePieceNumber(Trimmed(item.substr(0, dash)), item);
      const int64_t last = ParsePieceNumber(Trimmed(item.substr(dash + 1)), item);
      ranges.push_back({first, last});
    }
    pos = comma + 1;
  }

  std::vector<size_t> selected;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int64_t number = RowNumber(rows[i]);
    if (number < 0) continue;
    for (const Range& r : ranges) {
      if (number >= r.first && number <= r.last) {
        selected.push_back(i);
        break;
      }
    }
  }
  return selected;
}

}  // namespace vornadel
