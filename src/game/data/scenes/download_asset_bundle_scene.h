#pragma once

#include "engine/scene/component.h"

namespace gemward {

class ConfirmPopupMenu;
class Image;
class Text;
class YesNoPopupMenu;

// A number of bytes as it is shown, to at most three decimals.
struct FileSize {
  explicit FileSize(int64_t bytes);

  std::string text() const { return number + unit; }

  std::string number;
  std::string unit;
};

// Between the title and the main menu: brings the cached content up to date, with the player's consent, and
// loads the start-up data. Declining, or any error, leads back to the title.
class DownloadAssetBundleScene : public Component {
 public:
  enum class Step {
    None,
    Init,
    CheckForUpdate,
    ConfirmDownload,
    DownloadUpdate,
    ReadyGameResource,
    FinishScene
  };

  void Describe(Binder& binder) override;

  Step step() const { return step_; }

 private:
  struct Patch {
    std::string bundleName;
    int64_t bytes = 0;
    float progress = 0;
  };

  void Start() override;
  Routine Run();
  Routine Init();
  Routine CheckForUpdate();
  Routine ConfirmDownload();
  Routine DownloadUpdate();
  Routine ReadyGameResource();
  Routine AnimateDots();
  void ShowCounter(int downloadedCount);
  int64_t totalBytesSize() const;
  double downloadedBytes() const;

  Ref<Text> stepText_;
  Ref<Text> downloadingDotText_;
  Ref<Text> downloadingText_;
  Ref<Image> downloadBar_;
  Ref<YesNoPopupMenu> confirmPopup_;
  Ref<ConfirmPopupMenu> errorPopup_;
  float downloadDotUpdateTime_ = 1;

  Step step_ = Step::None;
  std::vector<Patch> patches_;
  std::string error_;  // the step that sets it is the last
  bool isConfirmed_ = false;
};

}  // namespace gemward
