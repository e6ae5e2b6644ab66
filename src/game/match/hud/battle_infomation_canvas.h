#pragma once

#include <vector>

#include "game/match/history/turn_data.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class BattleGraveyardPanel;
class BattleHistoryTurnPanel;
class CanvasGroup;
class CardPreviewGUI;
class Champion;
class Pawn;
class ScrollView;
class TagListController;

// Keeps the history of the match, turn by turn, and shows it or the two graveyards in an overlay that covers
// the battle. Its sources are in match/history/.
class BattleInfomationCanvas : public Component, public IBackButtonFunction {
 public:
  static inline Instance<BattleInfomationCanvas> instance;

  void Describe(Binder& binder) override;

  // Recording (recording.cpp).
  void RecordStartTurn(int turnNumber, Side side);
  void RecordAddMana(Side side, CardDataPtr card, bool isMainAction);
  void RecordUseChampSkill(Side side);
  void RecordUseMagicCard(Side side, CardDataPtr card, int insightVal);
  void RecordSummonPawn(Side side, const Pawn& pawn, bool isMainAction);
  void RecordSpecialSummonPawn(Side side, const Pawn& pawn);
  void RecordSkillTrigger(Side side, CardDataPtr card, const SkillData& skill);
  // The pawn is still the one that is being evolved from.
  void RecordEvolvePawn(CardDataPtr card, const Pawn& pawn);
  void RecordPawnAttacker(const Pawn& attacker, bool isMainAction);
  void RecordPawnDeath(const Pawn& pawn);
  void RecordPawnReceivedDamage(const Pawn& pawn, int damage);
  void RecordChampReceivedDamage(const Champion& champion, int damage);
  void RecordShieldBreak(Side side);
  void RecordDrawFatigue(Side side);
  // Oldest first.
  const std::vector<TurnData>& turns() const { return turns_; }

  // The overlay (overlay.cpp).
  void ClearLog();
  void UpdateGraveyard(Side side);
  void OpenUI();
  void CloseUI();
  bool isOpen() const { return isOpen_; }
  void OnBackButtonClick() override { CloseUI(); }

 private:
  enum class TabContent { History, Graveyard };

  void AddTurnAction(TurnActionData action);

  void Awake() override { instance = this; }
  void Start() override;
  Tween Slide(float alpha, float x);
  void OnTabClicked(TabContent tab);
  void UpdateDisplayContent();
  void ShowPreview(const TurnActionData& action);

  Ref<CanvasGroup> canvas_;
  Ref<Node> leftPanel_;
  Ref<TagListController> tabs_;
  Ref<ScrollView> historyScrollRect_;
  Ref<ScrollView> graveyardScrollRect_;
  Template turnHistoryElementTemplate_;
  PerSide<Ref<BattleGraveyardPanel>> graveyardPanels_;
  Ref<CardPreviewGUI> cardPreviewGUI_;
  Ref<CanvasGroup> previewGroup_;
  float openX_ = 0;
  float closedX_ = 0;

  std::vector<TurnData> turns_;
  TurnActionIconType mainIconType_ = TurnActionIconType::None;  // of the latest main action
  std::vector<Ref<BattleHistoryTurnPanel>> turnPanelList_;      // in the order of `turns_`
  TabContent currTab_ = TabContent::History;
  bool isOpen_ = false;
  Tween slide_;
};

}  // namespace gemward
