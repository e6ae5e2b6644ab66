#pragma once

#include <map>

#include "engine/assets/asset_types.h"
#include "game/data/config/highlight_state.h"

namespace gemward {

// The tuning record: limits, times and colours, and a few switches that the backend sets.
class GameConfigData : public DataAsset {
 public:
  // The current client's.
  static GameConfigData& Get();

  void Describe(Binder& binder) override;

  // Clear for a state that has no colour.
  Color GetRimCardColor(CardHighlightState state) const;
  Color GetPawnHighlightColor(CreatureHighlightState state) const;
  Color GetChampionHighlightColor(CreatureHighlightState state) const;
  // For a cost, attack, health or shield number: white while it is at its base.
  Color NumberColor(int value, int base) const;

  bool isDebugCard = false;  // shows unique ids, and the faces of covered cards
  int currentGameVersion = 1;
  int maxCardInDeck = 40;
  int ownedCardMaxAmount = 3;
  int enemyQuitGameLimit = 60;
  int enemyRejoinRoomLimit = 5;

  // The health and shields at which the music of a ranked match moves on.
  int phaseHP = 10;
  int phaseShield = 0;
  int maxHandCardCount = 0;
  int maxSummonOnBoardCount = 0;
  int champMaxHp = 20;
  float boardCellWidth = 1.36f;
  float updatePawnPosDuration = 0.3f;
  Curve easeUpdatePawnPosMultiply;
  float totalTime = 0;           // of a turn, in seconds
  float startCountDownTime = 0;  // the seconds left when the timer bar starts to shrink

  Sprite statusLightSealIcon;
  Color buffColor;
  Color damagedColor;

  // Set by the backend.
  bool isDisabledRanking = false;
  bool isDisabledCasual = false;
  float waitBotTime = 60;        // the seconds of matchmaking before a bot is offered
  int StaminaRecoverTime = 600;  // seconds for one point
  int RefillStaminaDiamondCost = 50;

 private:
  std::map<CardHighlightState, Color> rimCardColor_;
  std::map<CreatureHighlightState, Color> rimPawnColor_;
  std::map<CreatureHighlightState, Color> rimChampColor_;
};

}  // namespace gemward
