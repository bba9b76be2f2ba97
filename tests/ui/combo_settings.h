// Combo boxes of the window and the settings fields they own: their items, and a round trip of
// each field through ApplySettings, the control and CollectSettings.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "main_window.h"
#include "settings/settings.h"

namespace vornadel::testing {

inline std::vector<std::string> ComboItems(const QComboBox& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.count(); ++i) items.push_back(combo.itemText(i).toStdString());
  return items;
}

// A combo box by its object name and the settings field it owns.
struct ComboField {
  const char* name;
  ComboBoxState Settings::*field;
};

// Each state put into each field comes out in the control (items, text, selected item) and back
// in the collected settings unchanged; and what the user types is what the settings then hold.
inline void ExpectCombosRoundTrip(TRazuvir& window, const std::vector<ComboField>& fields,
                                  const std::vector<ComboBoxState>& states) {
  for (const ComboField& f : fields) {
    QComboBox* combo = window.findChild<QComboBox*>(f.name);
    ASSERT_NE(combo, nullptr) << f.name;
    for (const ComboBoxState& state : states) {
      SCOPED_TRACE(std::string(f.name) + " " + state.text);
      Settings settings = window.CollectSettings();
      settings.*(f.field) = state;
      window.ApplySettings(settings);
      EXPECT_EQ(ComboItems(*combo), state.items);
      EXPECT_EQ(combo->currentText().toStdString(), state.text);
      EXPECT_EQ(combo->currentIndex(), state.item_index);
      EXPECT_EQ(window.CollectSettings(), settings);
      combo->setEditText("changed");
      EXPECT_EQ((window.CollectSettings().*(f.field)).text, "changed");
    }
  }
}

}  // namespace vornadel::testing
