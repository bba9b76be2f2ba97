// Entry of the window-manager tests: one QApplication on the X display that under_openbox.sh
// started.
#include <gtest/gtest.h>

#include <QApplication>

#include "shared/form_font.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral(" Vornadel"));
  vornadel::InstallFontSubstitutions();
  QApplication::setFont(vornadel::FormFont(12));
  return RUN_ALL_TESTS();
}
