// The Re-split tab's pure logic about its widgets: what the keys of its two lists, the log
// (ListView1) and the plan (ListView2), do.
#pragma once

namespace vornadel {

// Keys of the two lists. The Ctrl+A test needs exactly Ctrl (no Shift, no Alt); Enter and
// Delete act whatever the modifiers.
enum class ListKey { kA, kEnter, kDelete, kOther };
struct KeyModifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};
enum class ListKeyAction { kNone, kSelectAll, kCopyToPlan, kRemoveFromPlan };

ListKeyAction LogListKeyAction(ListKey key, KeyModifiers modifiers);   // ListView1KeyDown
ListKeyAction PlanListKeyAction(ListKey key, KeyModifiers modifiers);  // ListView2KeyDown

}  // namespace vornadel
