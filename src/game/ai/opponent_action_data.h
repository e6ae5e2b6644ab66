/*
 * Plain data for one step: a decision, the card, pawn or dialogue it concerns, and its timing. The
 * structs hold no logic beyond describing their fields to a Binder.
 */
#pragma once

#include <string>

namespace gemward {

class Binder;

// One scripted step of a scripted opponent; the opponent that reads it gives each field its meaning.
struct OpponentActionData {
  enum class PlayerDecision {
    EndTurn,
    AddMana,
    ChampionSkill,
    UseCardInHand,
    TokenActiveSkill,
    TokenAttack,
    TokenAttackChampion,
    Emote,
    Dialogue,
    Conceal,
  };
  struct ActionContent {
    enum class SelectHandCardType { None, Random, InHandIndex, CardId };
    enum class SelectPawnType {
      None,
      Random,
      Random_MySide,
      Random_OpponentSide,
      MySideIndex,
      OpponentSideIndex
    };

    void Describe(Binder& binder);

    SelectHandCardType selectHandCardType = SelectHandCardType::None;
    // Zero is also an ordinary index, so the value alone cannot show that nothing was selected;
    // the None of the two select types can.
    int selectIndex = 0;
    std::string selectCardId;
    int placePawnIndex = 0;
    SelectPawnType selectPawnType = SelectPawnType::None;
    std::string dialogueKey;
  };
  // In seconds.
  struct ActionTime {
    void Describe(Binder& binder);

    float thinkingTime = 0;
    float duration = 0;
  };

  void Describe(Binder& binder);

  // A step built with defaults is EndTurn, with nothing selected and no time.
  PlayerDecision decision = PlayerDecision::EndTurn;
  ActionContent actionContent;
  ActionTime actionTime;
};

}  // namespace gemward
