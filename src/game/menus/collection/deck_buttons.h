#pragma once

#include "engine/assets/asset_types.h"
#include "game/data/decks/deck_info.h"

namespace gemward {

class Animator;
class ChampionSelection;
class Image;
class SimpleObjectPooling;
class Text;

namespace collection {

// One deck of the collection's deck list, which opens it in the editor. The battle has a DeckButton of its
// own, so this one lives in a namespace and is known to content as DeckListButton.
class DeckButton : public Component {
 public:
  void Describe(Binder& binder) override;

  void DeckButtonOnClick();
  void UpdateDeckUI(Sprite thumbnail, const std::string& name, bool isSample);
  // Back to the pool that it came from.
  void RemoveThis();

  std::string deckId;

 private:
  void Start() override;

  Ref<Text> deckName;
  Ref<Image> deckThumbnail;
  Ref<Node> sampleThumbnail;
  Ref<SimpleObjectPooling> pooling_;
};

}  // namespace collection

using collection::DeckButton;

// The last entry of the deck list: a new deck, starting with its champion.
class AddNewDeckBtn : public Component {
 public:
  void Describe(Binder& binder) override;
  void AddNewDeckOnClick();

 private:
  Ref<ChampionSelection> selectChamp;
  Ref<Animator> animator;
};

// Deck records kept as content.
class SampleDeckData : public DataAsset {
 public:
  void Describe(Binder& binder) override;
  std::vector<DeckInfoPtr> listDeckInfo() const;

 private:
  std::vector<Json> decks;
};

}  // namespace gemward
