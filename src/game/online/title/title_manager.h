#pragma once

#include <bitset>

#include "engine/assets/asset_types.h"
#include "engine/core/routine.h"
#include "game/online/backend/game_sparks_manager.h"

namespace gemward {

class Animator;
class CanvasGroup;
class CommonBlockPopup;
class ConfirmPopupMenu;
class InputDialogueBox;
class Text;
class TitleLoginPanel;
class YesNoPopupMenu;

// Runs the title screen: waits for the backend, signs the player in on a tap, applies the version, block
// and maintenance gate, asks for a name when the account has none, loads the player's data and leaves for
// the download. Any failure on the way opens one dialog, after which a new tap starts again.
class TitleManager : public Component {
 public:
  // What one pass waits for before it may leave.
  enum class Ready {
    PlayerInfo,
    PlayerDeck,
    SampleDeck,
    RankData,
    EXPData,
    BattleConfigData,
    CheckCanMatching,
    Language,
    NotificationSetting,
    AliasData,
    kCount
  };

  void Describe(Binder& binder) override;

  // The controls of the scene.
  void StartButtonOnClick();
  void OnCloseConnectionPopupClicked();
  void OnUpdateAppOKClicked();
  void OnBindAcClicked();
  void GoToNextScene();
  void OnAnnouncementClicked();
  void OnClearCacheBtnClicked();
  void QuitApplication();

 private:
  using Flags = std::bitset<static_cast<size_t>(Ready::kCount)>;
  using Store = bool (TitleManager::*)(JsonView data);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnGameSparkAvailable(bool isAvailable);
  void OnServerUntrusted();
  Routine TimeOutCounter();
  void ValidatePlayer();
  TitleLoginPanel& LoginPanel();
  void ShowLoginPanel();
  void OnAccountSignedIn(bool success, const AuthenticationResponse& response);
  void CheckCanEnterGame();
  void EnterGame();
  void GetEnterGamePropertyFinished(bool success, JsonView data);
  void OnPlayerEnterGameFinished(bool success, JsonView data);
  void OnGetPlayerInfoFinished(bool success, JsonView data);
  void OnNameInputConfirmed(const std::string& name);
  void OnChangeUserNameFinished(bool success, const std::string& newName);
  void GetDataFromGameSparks();
  void OnDataReply(Ready flag, Store store, bool success, JsonView data);
  void CheckIsAllDataReady();
  void ShowConnectionFailed();
  // A notice on the scene's one-button dialog, whose OK runs `onOk` after closing it.
  void ShowNotice(const std::string& text, Action onOk, const std::string& header = {});
  void ShowBindResult(const std::string& text);

  // Each stores one reply, and is false when a key that it needs is missing.
  bool StorePlayerDecks(JsonView data);
  bool StoreSampleDecks(JsonView data);
  bool StoreRankData(JsonView data);
  bool StoreEXPData(JsonView data);
  bool StoreBattleConfig(JsonView data);
  bool StoreMatchingWindow(JsonView data);
  bool StoreNotificationSetting(JsonView data);
  bool StoreAliasData(JsonView data);

  // A reply of an earlier pass is dropped, so that it cannot mark the data of this one as ready.
  template <class... Args>
  Completion<Args...> ThisPass(void (TitleManager::*method)(Args...)) {
    return {this, [this, method, pass = pass_](Args... args) {
              if (pass == pass_) (this->*method)(args...);
            }};
  }

  Sound bgm;
  Ref<Animator> bgCanvasAnimator;
  Ref<Node> buttonsCanvasGroup;
  Ref<ConfirmPopupMenu> connectionFailedDialogue;
  Ref<ConfirmPopupMenu> updateAppDialogue;
  Ref<CommonBlockPopup> commonBlockPopup;
  Ref<ConfirmPopupMenu> confirmPopup;
  Ref<YesNoPopupMenu> commonYesNoPopup;
  Ref<YesNoPopupMenu> bindAcPopup;
  int timeOutSecond = 5;
  Template nameDialogTemplate;
  Template passwordSetupTemplate;
  Template enterIDPWTemplate;
  Template loginPanelTemplate;
  Ref<Node> touchToStartImg;
  Ref<Node> touchBtn;
  Ref<Text> versionCode;
  Ref<Text> playerIdText;
  Ref<Node> disconnectPopup;
  Ref<Text> disconnectText;
  std::string newsPage;
  std::string appealPage;

  Ref<TitleLoginPanel> loginPanel_;
  Ref<InputDialogueBox> nameInputBox_;
  Ref<Node> idPasswordPopup_;
  Flags ready_;
  int pass_ = 0;
  bool isChangingName_ = false;
  bool allowToTap_ = true;
  bool isUntrustedTold_ = false;
  bool isNewAc_ = false;
  bool isBindedAc_ = false;
  RoutineHandle timeOut_;
};

}  // namespace gemward
