#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/data/champions/champion_data.h"
#include "game/data/decks/deck_info.h"

namespace gemward {

class Graphic;
class Image;
class Text;

// One deck of a deck picker: its champion, its name and a bar for each nature it holds, or an empty slot.
class DeckCell : public Component {
 public:
  struct NatureCardCount {
    CardData::Nature nature;
    int amount = 0;
  };

  void Describe(Binder& binder) override;

  void SetContent(DeckInfoPtr deck);
  void SetAsEmpty();
  void SelectCell();
  void UnselectCell();
  void DeckCellOnClick();

  const DeckInfoPtr& deckInfo() const { return deckInfo_; }

 private:
  void Awake() override;
  void Tint(const ChampionData* champion);
  void SortNatureBars();

  DeckInfoPtr deckInfo_;
  Ref<Node> emptyBG;
  Ref<Node> content;
  Ref<Text> deckName;
  Ref<Image> champImage;
  Ref<Node> selectedEffectObj;
  Ref<Node> sampleDeckImg;
  // In the order of the natures.
  std::vector<Ref<Node>> natureBars;
  std::vector<Color> mainSelectedColors;
  // The frame takes every colour for a champion of no nature.
  Ref<Node> rainbowTint;
  Ref<Graphic> frame;
};

}  // namespace gemward
