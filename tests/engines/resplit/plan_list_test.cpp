/*
 * Tests the plan of rows to be made again and the selection of log rows by piece number.
 * CopySelected adds log rows by index and returns how many it added. It keeps one row per piece
 * name, sorted by name without regard to case, and skips indices past the end. RemoveSelected
 * drops rows by their position in the plan. SelectRowsByPieceNumbers reads a text of numbers and
 * ranges against the number logged in each row's details.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fs_error.h"
#include "engines/resplit/resplit_plan.h"
#include "support/cp932_literal.h"

namespace vornadel {
namespace {

using testing::operator""_cp;

// Rows 1..n of a plain set "movie.000" ..., with 100 bytes per piece.
std::vector<LogRow> SetRows(int n) {
  // Row i gets the details "number,offset,length" as i+1, i*100, 100; for example, index 2 is
  // "movie.002" with "3,200,100".
  std::vector<LogRow> rows;
  for (int i = 0; i < n; ++i) {
    char name[32];
    snprintf(name, sizeof name, "movie.%03d", i);
    rows.push_back({Cp932String(name), "-"_cp,
                    Cp932String(std::to_string(i + 1) + "," + std::to_string(i * 100) + ",100")});
  }
  return rows;
}

std::vector<std::string> Names(const ResplitPlan& plan) {
  std::vector<std::string> names;
  // Piece names in the plan's own order, so each comparison also checks the sorting.
  for (const auto& r : plan.rows()) names.push_back(r.piece_name.bytes());
  return names;
}

TEST(PlanListTest, CopyingTwiceKeepsOneRowPerPiece) {
  const auto rows = SetRows(6);
  ResplitPlan plan;
  // The second call returns 0 because both piece names are already in the plan.
  EXPECT_EQ(plan.CopySelected(rows, {2, 4}), 2u);
  EXPECT_EQ(plan.CopySelected(rows, {2, 4}), 0u);
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"movie.002", "movie.004"}));
}

TEST(PlanListTest, RowsStaySortedByPieceNameWhateverTheCopyOrder) {
  const auto rows = SetRows(12);
  ResplitPlan plan;
  plan.CopySelected(rows, {10});
  plan.CopySelected(rows, {4});
  // Indices within one call need not be ascending, and the sorted order does not depend on the
  // copy order.
  plan.CopySelected(rows, {9, 2});
  EXPECT_EQ(Names(plan),
            (std::vector<std::string>{"movie.002", "movie.004", "movie.009", "movie.010"}));
}

TEST(PlanListTest, SortIgnoresCaseAndSkipsSameNameWithOtherDetails) {
  const std::vector<LogRow> rows = {{"B.000"_cp, "-"_cp, "1,0,10"_cp},
                                    {"a.001"_cp, "-"_cp, "2,10,10"_cp},
                                    {"B.000"_cp, "x.000"_cp, "3,20,10"_cp}};
  ResplitPlan plan;
  // Three indices give two rows because row 2 repeats "B.000", even though its changed name and
  // details differ; "a.001" sorts before "B.000" only because case is ignored.
  EXPECT_EQ(plan.CopySelected(rows, {0, 1, 2}), 2u);
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"a.001", "B.000"}));
  // The first of two rows with the same piece name is the one kept.
  EXPECT_EQ(plan.rows()[1].plan_row.bytes(), "B.000,-,1,0,10");
}

TEST(PlanListTest, PlanRowsJoinNameChangedNameAndDetails) {
  const std::vector<LogRow> rows = {{"movie.003"_cp, "x7q2.003"_cp, "4,300,100"_cp},
                                    {"movie.004"_cp, "-"_cp, "5,400,100"_cp}};
  ResplitPlan plan;
  // Index 7 is past the two rows and adds nothing; copying 1 before 0 still leaves "movie.003"
  // first.
  plan.CopySelected(rows, {1, 0, 7});  // an index out of range is ignored
  EXPECT_EQ(plan.PlanRows(), (std::vector<Cp932String>{"movie.003,x7q2.003,4,300,100"_cp,
                                                       "movie.004,-,5,400,100"_cp}));
  EXPECT_EQ(plan.rows()[0].changed_name.bytes(), "x7q2.003");
}

TEST(PlanListTest, RemoveSelectedRows) {
  const auto rows = SetRows(5);
  ResplitPlan plan;
  plan.CopySelected(rows, {0, 1, 2, 3, 4});
  // After copying all five rows, plan positions match the indices, so 1 and 3 drop "movie.001" and
  // "movie.003"; 9 is past the end and is skipped.
  plan.RemoveSelected({1, 3, 9});
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"movie.000", "movie.002", "movie.004"}));
  plan.RemoveSelected({});
  EXPECT_EQ(plan.size(), 3u);
  // A removed piece can be copied again.
  plan.CopySelected(rows, {1});
  // The copied-again piece sorts back into position 1, between "movie.000" and "movie.002".
  EXPECT_EQ(Names(plan)[1], "movie.001");
}

TEST(PlanListTest, SelectRowsByPieceNumbers) {
  const auto rows = SetRows(8);
  struct Case {
    std::string numbers;
    std::vector<size_t> indices;
  } cases[] = {
      {"2,5-7", {1, 4, 5, 6}}, {" 3 , 3,1-1 ", {0, 2}}, {"7-5", {}},
      {"9,20-30", {}},         {"8-100", {7}},
  };
  // "2,5-7" picks numbers 2, 5, 6 and 7, which are indices 1, 4, 5 and 6. Blanks around items are
  // allowed and repeats collapse. A reversed range, or numbers no row carries, select nothing.
  // "8-100" stops at the rows present.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numbers);
    EXPECT_EQ(SelectRowsByPieceNumbers(rows, c.numbers), c.indices);
  }
  // Empty text, letters, a trailing comma, a range missing an end, a second dash or the
  // eleven-digit number all throw rather than select.
  for (const std::string bad : {"", "a", "2,", "1-", "-3", "1-2-3", "99999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(SelectRowsByPieceNumbers(rows, bad), ConversionError);
  }
}

TEST(PlanListTest, SelectByNumberUsesTheLoggedNumberNotThePosition) {
  const std::vector<LogRow> rows = {{"a.004"_cp, "-"_cp, "5,400,100"_cp},
                                    {"bad"_cp, "-"_cp, "x,1,2"_cp},
                                    {"a.002"_cp, "-"_cp, "3,200,100"_cp}};
  // "3" finds index 2, whose details begin with 3, not the third row; the row whose number field
  // is "x" is passed over instead of stopping the selection.
  EXPECT_EQ(SelectRowsByPieceNumbers(rows, "3"), (std::vector<size_t>{2}));
  EXPECT_EQ(SelectRowsByPieceNumbers(rows, "1-5"), (std::vector<size_t>{0, 2}));
}

}  // namespace
}  // namespace vornadel
