// The sort order of every file list, Windows wildcard matching and folder listing.
#include "common/file_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace vornadel {

namespace {

// --- Collation -----------------------------------------------------------------------------
//
// Secondary strength ignores case, but it also ignores width (Ａ / A), kana type (あ / ア) and
// characters without collation weight, and a list that drops "duplicates" must not drop those.
// So two texts compare equal only when they agree at secondary strength and their simple case
// folds are identical; other ties are broken by the case folds (tertiary collation, then bytes).
// This is a lexicographic comparison of three keys, hence a strict weak ordering.

struct Collators {
  std::unique_ptr<icu::Collator> secondary;
  std::unique_ptr<icu::Collator> tertiary;
};

icu::Locale UserCollationLocale() {
  const char* chosen = nullptr;
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      chosen = value;
      break;
    }
  }
  if (chosen == nullptr) return icu::Locale::getRoot();
  std::string name(chosen);
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return icu::Locale::getRoot();
  icu::Locale locale(name.c_str());
  return locale.isBogus() ? icu::Locale::getRoot() : locale;
}

std::unique_ptr<icu::Collator> MakeCollator(const icu::Locale& locale,
                                            icu::Collator::ECollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !collator) {
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (U_FAILURE(status) || !collator) return nullptr;
  collator->setStrength(strength);
  return collator;
}

const Collators& TheCollators() {
  static const Collators collators = [] {
    const icu::Locale locale = UserCollationLocale();
    return Collators{MakeCollator(locale, icu::Collator::SECONDARY),
                     MakeCollator(locale, icu::Collator::TERTIARY)};
  }();
  return collators;
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

int CompareBytes(std::string_view a, std::string_view b) {
  return Sign(a.compare(b));
}

// Decodes one code point; a byte that does not start a valid sequence is returned as
// 0x110000 + byte, which no character equals.
UChar32 NextCodePoint(std::string_view text, size_t& i) {
  const size_t start = i;
  UChar32 c;
  int32_t index = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()),
          c);
  if (c < 0) {
    i = start + 1;
    return 0x110000 + static_cast<unsigned char>(text[start]);
  }
  i = static_cast<size_t>(index);
  return c;
}

// Simple case folding of every character; invalid bytes are kept as they are.
std::string CaseFold(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const UChar32 c = NextCodePoint(text, i);
    if (c >= 0x110000) {
      folded.push_back(text[start]);
      continue;
    }
    const UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, f);
    folded.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
  }
  return folded;
}

int Collate(const icu::Collator* collator, std::string_view a, std::string_view b) {
  if (collator == nullptr) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return 0;
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// --- Wildcards -----------------------------------------------------------------------------
//
// Patterns are matched as the Windows file search does it: before matching, "?" becomes the
// DOS question mark, "*" followed by "." becomes the DOS star, and "." followed by "?", "*" or
// the end of the pattern becomes the DOS dot.
//
//   *          any run of characters, also empty
//   ?          exactly one character
//   DOS star   any run of characters that does not pass the last "." of the name
//   DOS "?"    one character other than "."; at a "." or the end of the name it matches
//              nothing (so "???.txt" matches "ab.txt")
//   DOS dot    a "." or, at the end of the name, nothing (so "*.*" and "x.*" match "x")
//
// Letters are compared after simple case folding.

enum class Token { kLiteral, kStar, kQuestion, kDosStar, kDosQuestion, kDosDot };

struct PatternItem {
  Token token;
  UChar32 c;  // folded, for literals
};

std::vector<UChar32> FoldedCodePoints(std::string_view text) {
  std::vector<UChar32> out;
  for (size_t i = 0; i < text.size();) {
    const UChar32 c = NextCodePoint(text, i);
    out.push_back(c >= 0x110000 ? c : u_foldCase(c, U_FOLD_CASE_DEFAULT));
  }
  return out;
}

std::vector<PatternItem> ParsePattern(std::string_view pattern) {
  const std::vector<UChar32> cps = FoldedCodePoints(pattern);
  std::vector<PatternItem> items;
  for (size_t k = 0; k < cps.size(); ++k) {
    const UChar32 c = cps[k];
    const UChar32 next = k + 1 < cps.size() ? cps[k + 1] : -1;
    if (c == '?') {
      items.push_back({Token::kDosQuestion, 0});
    } else if (c == '*') {
      items.push_back({next == '.' ? Token::kDosStar : Token::kStar, 0});
    } else if (c == '.' && (next == '?' || next == '*' || next == -1)) {
      items.push_back({Token::kDosDot, 0});
    } else {
      items.push_back({Token::kLiteral, c});
    }
  }
  return items;
}

class WildcardMatcher {
 public:
  WildcardMatcher(std::vector<UChar32> name, std::vector<PatternItem> pattern)
      : name_(std::move(name)),
        pattern_(std::move(pattern)),
        memo_((name_.size() + 1) * (pattern_.size() + 1), kUnknown) {
    last_dot_ = name_.size();
    for (size_t i = name_.size(); i-- > 0;) {
      if (name_[i] == '.') {
        last_dot_ = i;
        break;
      }
    }
  }

  bool Match(size_t i, size_t j) {
    char& memo = memo_[i * (pattern_.size() + 1) + j];
    if (memo == kUnknown) memo = Compute(i, j) ? kYes : kNo;
    return memo == kYes;
  }

 private:
  static constexpr char kUnknown = 0, kYes = 1, kNo = 2;

  bool Compute(size_t i, size_t j) {
    const size_t n = name_.size();
    if (j == pattern_.size()) return i == n;
    const PatternItem& p = pattern_[j];
    switch (p.token) {
      case Token::kStar:
        return Match(i, j + 1) || (i < n && Match(i + 1, j));
      case Token::kDosStar:
        return Match(i, j + 1) || (i < n && i != last_dot_ && Match(i + 1, j));
      case Token::kQuestion:
        return i < n && Match(i + 1, j + 1);
      case Token::kDosQuestion:
        if (i < n && name_[i] != '.') return Match(i + 1, j + 1);
        {
          size_t k = j;
          while (k < pattern_.size() && pattern_[k].token == Token::kDosQuestion) ++k;
          return Match(i, k);
        }
      case Token::kDosDot:
        if (i == n) return Match(i, j + 1);
        return name_[i] == '.' && Match(i + 1, j + 1);
      case Token::kLiteral:
        return i < n && name_[i] == p.c && Match(i + 1, j + 1);
    }
    return false;
  }

  std::vector<UChar32> name_;
  std::vector<PatternItem> pattern_;
  std::vector<char> memo_;
  size_t last_dot_;
};

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
  const Collators& collators = TheCollators();
  if (const int r = Collate(collators.secondary.get(), a, b); r != 0) return r;
  const std::string fa = CaseFold(a);
  const std::string fb = CaseFold(b);
  if (fa == fb) return 0;
  if (const int r = Collate(collators.tertiary.get(), fa, fb); r != 0) return r;
  return CompareBytes(fa, fb);
}

int CompareNames(std::string_view a, std::string_view b) {
  if (const int r = CompareText(a, b); r != 0) return r;
  return CompareBytes(a, b);
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  WildcardMatcher matcher(FoldedCodePoints(name), ParsePattern(pattern));
  return matcher.Match(0, 0);
}

bool SortedNameList::Add(std::string item) {
  const auto at = std::lower_bound(
      items_.begin(), items_.end(), item,
      [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
  if (at != items_.end() && *at == item) return false;
  items_.insert(at, std::move(item));
  return true;
}

void SortedNameList::AddAll(std::vector<std::string> items) {
  const auto less = [](const std::string& a, const std::string& b) {
    return CompareNames(a, b) < 0;
  };
  std::sort(items.begin(), items.end(), less);
  std::vector<std::string> merged;
  merged.reserve(items_.size() + items.size());
  std::merge(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()),
             std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
             std::back_inserter(merged), less);
  // Equal items (the same bytes) are next to each other now.
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  items_ = std::move(merged);
}

bool SortedNameList::Contains(std::string_view item) const {
  const auto at = std::lower_bound(
      items_.begin(), items_.end(), item,
      [](const std::string& a, std::string_view b) { return CompareNames(a, b) < 0; });
  return at != items_.end() && *at == item;
}

void CollectFiles(SortedNameList& list, const std::string& folder, std::string_view head,
                  std::string_view tail, int64_t size_limit) {
  if (folder.empty()) return;
  const std::string prefix = folder.back() == '/' ? folder : folder + '/';
  DIR* dir = ::opendir(prefix.c_str());
  if (dir == nullptr) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
  const std::vector<PatternItem> pattern = ParsePattern(std::string(head) + std::string(tail));
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // Only regular files (a link is followed): folders are left out, and a pipe or a device
    // would block or never end when read.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    if (size_limit >= 0 && st.st_size >= size_limit) continue;
    WildcardMatcher matcher(FoldedCodePoints(name), pattern);
    if (!matcher.Match(0, 0)) continue;
    found.push_back(prefix + name);
  }
  list.AddAll(std::move(found));
}

}  // namespace vornadel
