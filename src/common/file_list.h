// Listing folders and the one sort order of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornadel {

// The one comparison of the program: without regard to case, in the user's locale order
// (ICU collation). UTF-8 texts. Negative, zero or positive.
int CompareText(std::string_view a, std::string_view b);

// Windows wildcard matching of a name (UTF-8): case-insensitive, "*" and "?", and "*.*"
// matches every name, with or without a dot.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The order of every sorted list of names: CompareText, and names that it finds equal (they
// differ only in case, "A.jpg" and "a.jpg") by their bytes, so that each has a fixed place.
// Zero only for the same bytes.
int CompareNames(std::string_view a, std::string_view b);

// A list that keeps itself sorted ascending by CompareNames and ignores duplicates: items with
// the same bytes. Names that differ only in case are two entries, next to each other.
class SortedNameList {
 public:
  // Returns false when the same item was already present.
  bool Add(std::string item);
  // Adds many items at once (sorted together, then merged): a folder of many thousand files
  // costs n log n comparisons, not a shift of the list for every item.
  void AddAll(std::vector<std::string> items);
  bool Contains(std::string_view item) const;
  const std::vector<std::string>& items() const { return items_; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::string& operator[](size_t i) const { return items_[i]; }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::string> items_;
};

// Adds the full paths of the files of folder (ends with the separator) whose names match head +
// tail and whose size is below size_limit (negative: no limit). Hidden files included; "." and
// ".." and every folder left out; a folder that does not exist adds nothing.
void CollectFiles(SortedNameList& list, const std::string& folder, std::string_view head,
                  std::string_view tail, int64_t size_limit);

}  // namespace vornadel
