// What the keys of the Re-split tab's two lists do.
#include "engines/resplit/resplit_tab_view.h"

#include <gtest/gtest.h>

namespace vornadel {
namespace {

// Ctrl+A selects all in both lists only when Ctrl is the only modifier; adding Shift or Alt, or
// pressing A alone, does nothing. Enter acts only in the log list, where it copies rows to the
// plan. Delete acts only in the plan list, where it removes them.
TEST(ResplitTabViewTest, KeysOfBothLists) {
  const KeyModifiers none, ctrl{true, false, false}, ctrl_shift{true, true, false},
      ctrl_alt{true, false, true};
  struct Case {
    ListKey key;
    KeyModifiers mods;
    ListKeyAction log_list, plan_list;
  } cases[] = {
      {ListKey::kA, ctrl, ListKeyAction::kSelectAll, ListKeyAction::kSelectAll},
      {ListKey::kA, ctrl_shift, ListKeyAction::kNone, ListKeyAction::kNone},
      {ListKey::kA, ctrl_alt, ListKeyAction::kNone, ListKeyAction::kNone},
      {ListKey::kA, none, ListKeyAction::kNone, ListKeyAction::kNone},
      {ListKey::kEnter, none, ListKeyAction::kCopyToPlan, ListKeyAction::kNone},
      {ListKey::kDelete, none, ListKeyAction::kNone, ListKeyAction::kRemoveFromPlan},
      {ListKey::kOther, ctrl, ListKeyAction::kNone, ListKeyAction::kNone},
  };
  for (const auto& c : cases) {
    // The key's numeric value labels any failure, because the cases share no other name.
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(LogListKeyAction(c.key, c.mods), c.log_list);
    EXPECT_EQ(PlanListKeyAction(c.key, c.mods), c.plan_list);
  }
}

}  // namespace
}  // namespace vornadel
