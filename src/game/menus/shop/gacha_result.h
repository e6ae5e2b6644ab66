#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"
#include "game/ui/popups/back_button_manager.h"

namespace gemward {

class Image;
class Text;

// One rarity's count on the result screen.
class GachaResultRarityCell : public Component {
 public:
  void Describe(Binder& binder) override;
  void Setup(Sprite rarityImage, int number);

 private:
  Ref<Image> rarityIcon_;
  Ref<Text> numberText_;
};

// Every card of a draw, best first: the new ones marked, the copies turned into dust darkened with their
// dust, and the cards counted by rarity. A tap on a card opens its details.
class GachaResultController : public Component, public IBackButtonFunction {
 public:
  struct CardIdDustClass {
    std::string cardID;
    int dust = 0;
  };

  void Describe(Binder& binder) override;

  void SetResult(const std::vector<std::string>& cards, const std::vector<int>& dustList,
                 const std::map<std::string, int>& cardsBefore);
  void OnCardClick(CardDataPtr card);
  void OnConfirmClicked();
  void OnBackButtonClick() override { OnConfirmClicked(); }

  // By rarity, in the order in which the rarities first came.
  std::vector<std::pair<CardData::Rarity, int>> rarityDict;

 private:
  Ref<Node> container_;
  Template gachaResultRarityCellPrefab_;
  Ref<Node> gachaResultRarityCellContainer_;
  Template cardForUIPrefab_;
  Ref<Text> dustAmount_;
};

// The cards that are new in a pack's pool.
class NewCardListPopup : public Component, public IBackButtonFunction {
 public:
  void Describe(Binder& binder) override;

  void Setup(const std::vector<std::string>& cards);
  void OnCloseClicked();
  void OnBackButtonClick() override { OnCloseClicked(); }

 private:
  Ref<Node> cellContainer_;
  Template cardRewardCellPrefab_;
};

}  // namespace gemward
