#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Image;
class Text;

// The front of a card, alike in the battle and on the menus: picture, frame, words and numbers.
class CardFace : public Component {
 public:
  // One layout of the three numbers.
  struct StatsGroup {
    void Describe(Binder& binder);

    Ref<Node> mainObj;
    Ref<Image> cardManaIcon;
    Ref<Text> cardMana;
    Ref<Image> hpIcon;
    Ref<Text> cardHp;
    Ref<Image> atkIcon;
    Ref<Text> cardAtk;
  };

  void Describe(Binder& binder) override;

  // Everything but the picture, with the printed numbers.
  void Show(CardDataPtr data, bool showFlag);
  void ShowValues(int cost, int attack, int health);
  // What the card does; a card without a rule shows its story there instead.
  void ShowRule(int insightVal);

  // These show the current card's picture when it has loaded, unless the face is another card's by then.
  void LoadAndSetCardImage(Action onArrived = {});
  void LoadAndSetCardFullsizeImage();
  // A gold card's own layered picture, or else its plain one under the layers that all gold cards share.
  void LoadAndSetGoldCardLayerImage();

  // The layout in use: on the nature's flag, or in the corners.
  const StatsGroup& activeStats() const { return showFlag_ ? statsOnFlag : stats; }
  bool showFlag() const { return showFlag_; }

  Ref<Image> cardImg;
  Ref<Image> cardFrame;
  Ref<Image> cardFlag;
  Ref<Image> cardRarityIcon;
  Ref<Text> cardName;
  Ref<Text> cardRace;
  Ref<Text> cardDesc;
  StatsGroup stats;
  StatsGroup statsOnFlag;

 private:
  void UpdateCardFlag();
  void UpdateCardFrame();
  Routine LoadFullsizeImage(CardDataPtr data);
  void ShowArt(Sprite art);
  void ShowGoldLayer(const Template& layers);
  void Place(Node& art) const;

  Ref<Node> crest_;  // of the two highest rarities
  Template sharedGoldLayer_;
  CardDataPtr data_;
  bool showFlag_ = false;
  Ref<Node> goldCardLayerImage_;
};

}  // namespace gemward
