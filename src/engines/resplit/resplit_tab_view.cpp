/*
 * Maps a key and its modifiers to a list action. Ctrl+A selects all only when Ctrl is the sole
 * modifier. Enter copies log rows to the plan and Delete removes plan rows, whatever the
 * modifiers.
 */
#include "engines/resplit/resplit_tab_view.h"

namespace vornadel {

ListKeyAction LogListKeyAction(ListKey key, KeyModifiers modifiers) {
  const bool only_ctrl = modifiers.ctrl && !modifiers.shift && !modifiers.alt;
  if (key == ListKey::kA && only_ctrl) return ListKeyAction::kSelectAll;
  if (key == ListKey::kEnter) return ListKeyAction::kCopyToPlan;
  return ListKeyAction::kNone;
}

ListKeyAction PlanListKeyAction(ListKey key, KeyModifiers modifiers) {
  const bool only_ctrl = modifiers.ctrl && !modifiers.shift && !modifiers.alt;
  if (key == ListKey::kA && only_ctrl) return ListKeyAction::kSelectAll;
  if (key == ListKey::kDelete) return ListKeyAction::kRemoveFromPlan;
  return ListKeyAction::kNone;
}

}  // namespace vornadel
