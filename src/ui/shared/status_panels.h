// The two status panels the tabs write (panel 0 and panel 1 of StatusBar1), sized to their
// texts. The form gives each 230 pixels, which cuts "TargetDriveFree : 2,199,023,255,552 Bytes"
// (any volume with a terabyte free); the panels then share the room left of the Exit button,
// each as wide as its text (with less indent where that is what both need), and a text that
// still does not fit ends in "…" with the whole text as the panel's tool tip.
#pragma once

#include <QString>
#include <array>

class QLabel;

namespace vornadel {

class StatusPanels {
 public:
  // right_edge: where the room for the two panels ends (the Exit button's left edge).
  StatusPanels(QLabel* panel0, QLabel* panel1, int right_edge);

  void SetText(int panel, const QString& text);  // panel 0 or 1
  // The whole text of a panel, as set.
  const QString& Text(int panel) const { return texts_.at(static_cast<size_t>(panel)); }

 private:
  void Fit();
  int Needed(int panel, int indent) const;

  std::array<QLabel*, 2> panels_;
  std::array<QString, 2> texts_;
  int right_edge_;
};

}  // namespace vornadel
