#include "shared/status_panels.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vornadel {

namespace {

// The form's width of each panel and its text's indent.
constexpr int kFormPanelWidth = 230;
constexpr int kFormIndent = 2;

}  // namespace

StatusPanels::StatusPanels(QLabel* panel0, QLabel* panel1, int right_edge)
    : panels_{panel0, panel1}, right_edge_(right_edge) {
  for (size_t i = 0; i < panels_.size(); ++i) texts_[i] = panels_[i]->text();
  Fit();
}

void StatusPanels::SetText(int panel, const QString& text) {
  if (panel < 0 || panel > 1) return;
  texts_[static_cast<size_t>(panel)] = text;
  Fit();
}

// The width that shows the whole text: the frame on both sides, the indent on the left.
int StatusPanels::Needed(int panel, int indent) const {
  const QLabel* label = panels_[static_cast<size_t>(panel)];
  const qreal advance =
      QFontMetricsF(label->font()).horizontalAdvance(texts_[static_cast<size_t>(panel)]);
  return static_cast<int>(std::ceil(advance)) + indent + 2 * label->frameWidth();
}

void StatusPanels::Fit() {
  int widths[] = {kFormPanelWidth, kFormPanelWidth};
  int indent = kFormIndent;
  bool whole = Needed(0, indent) <= widths[0] && Needed(1, indent) <= widths[1];
  // Too long for the form's panels: each takes what its text needs and half the room left,
  // with less indent where that lets both texts show whole.
  for (int try_indent = kFormIndent; !whole && try_indent >= 0; --try_indent) {
    const int need0 = Needed(0, try_indent);
    const int need1 = Needed(1, try_indent);
    if (need0 + need1 > right_edge_) continue;
    indent = try_indent;
    widths[0] = need0 + (right_edge_ - need0 - need1) / 2;
    widths[1] = right_edge_ - widths[0];
    whole = true;
  }
  if (!whole) {
    // Neither text fits beside the other: shares in proportion to the texts, both cut.
    const int need0 = Needed(0, indent);
    const int need1 = Needed(1, indent);
    widths[0] = static_cast<int>(static_cast<int64_t>(right_edge_) * need0 / (need0 + need1));
    widths[1] = right_edge_ - widths[0];
  }
  int left = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    QLabel* label = panels_[i];
    label->setIndent(indent);
    label->setGeometry(left, label->y(), widths[i], label->height());
    left += widths[i];
    const int room = widths[i] - indent - 2 * label->frameWidth();
    const QString shown =
        QFontMetrics(label->font()).elidedText(texts_[i], Qt::ElideRight, std::max(room, 0));
    label->setText(shown);
    label->setToolTip(shown == texts_[i] ? QString() : texts_[i]);
  }
}

}  // namespace vornadel
