#pragma once

#include "engine/assets/asset_types.h"
#include "game/cards/deck/deck.h"

namespace gemward {

class SimpleObjectPooling;
enum class SortingLayer;

// The pile that shows a deck. Its top card sinks as the deck empties.
class DeckStack : public Component {
 public:
  void Describe(Binder& binder) override;

  void SetCardBack(Sprite topCardSprite, Sprite cardStackSprite);
  void SetSortingLayer(SortingLayer layer);
  void UpdateDeckPosition(int currentCardCount);
  // The draw order that puts a card at that place in the pile.
  int GetSortOrder(Deck::DeckPosition position) const;
  // Lays a card face down on the pile.
  void PutOnTop(Node& card) const;

  // Shows a card going from a place in the world into the pile, and holds the match meanwhile. It changes no
  // deck. Start it on the pile; several may run at once.
  Routine FlyCardToDeck(CardDataPtr cardData, bool isCover, Vec3 startPosition, Deck::DeckPosition deckPos,
                        float delay, Action beginCallback = {}, Action finishCallback = {});

  bool isMine = false;
  // Posed as a card that lies face down on the pile.
  Ref<Node> topCard;
  int offsetSortingOrder = 0;
  // Where champion skills put their effects.
  Ref<Node> champSkillEffectTrans;
  Ref<Node> champSkillEffectOnCounterTrans;

 private:
  void Awake() override;

  Ref<Node> allCard_;
  Ref<Node> cardFlyToPosition_;
  Ref<SimpleObjectPooling> cardPool_;
  // The top card is where content put it at `maxCard` cards, and nears `lastCardY` as they run out.
  int maxCard_ = 1;
  float lastCardY_ = 0;
  float flyingCardScale_ = 1;
  Vec3 initPosition_{0};
};

}  // namespace gemward
