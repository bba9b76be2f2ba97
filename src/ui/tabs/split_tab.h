// TabSheet2 "分割", the split tab: the source file, the target folder and every option of a
// split; its start button checks them in order and runs SplitFile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/cp932.h"
#include "engines/split/split_engine.h"
#include "engines/split/split_start.h"
#include "tabs/tab_page.h"

namespace Ui {
class SplitTab;
}

namespace vornadel {

class TSplitTab : public TTabPage {
  Q_OBJECT

 public:
  explicit TSplitTab(TTabHost& host);
  ~TSplitTab() override;

  void TabShow() override;  // TabSheet2Show
  void FormSetup() override;
  void ApplySettings(const Settings& settings) override;
  void CollectSettings(Settings& settings) const override;
  void FileDrop(int drop_target, const QStringList& files) override;

  // Handlers.
  void Button1Click();  // browse for the source file
  void Button2Click();  // browse for the target folder
  void Button3Click();  // "分割開始"
  void Edit1Change();
  void ComboBox5Change();
  void ComboBox1Change();
  void CheckBox5Click();
  void CheckBox14Click();  // "リカバリファイル作成": the percentage only while it is on
  void RadioButton3Click();
  void RadioButton4Click();
  void DropDst1FileDrop(const QStringList& files);  // source file field
  void DropDst2FileDrop(const QStringList& files);  // target folder field

  // Where the start button's free-space check reads the free bytes of the target folder's
  // volume (-1: unmeasurable). FreeSpace of the file system unless a test sets another.
  void SetFreeSpaceSource(FreeSpaceSource source) { free_space_ = std::move(source); }

 private:
  // The steps of Button3Click after the first checks, in their order: the refusal of the
  // password fields or of an empty size field, nullopt when the split may run.
  std::optional<std::string> ReadPassword(SplitParams& params) const;
  std::optional<std::string> CheckSizesGiven() const;
  // The other SplitFile inputs from the fields, the sizes and the settings.
  void GatherParams(SplitParams& params, const std::string& source, const std::string& target,
                    const std::string& base, const Settings& settings) const;
  // The recovery data asked for: SpinEdit1's percentage while CheckBox14 is on, otherwise 0.
  int RecoveryPercent() const;
  void ShowRefusal(const std::string& text);
  void AnnounceEnd(uint8_t result);

  std::unique_ptr<Ui::SplitTab> ui_;
  FreeSpaceSource free_space_;
};

}  // namespace vornadel
