#pragma once

#include <map>
#include <unordered_map>

#include "engine/assets/bundle.h"
#include "game/data/cards/card_tables.h"
#include "game/data/cards/card_visual_data.h"

namespace gemward {

// Holds every card definition, and loads the cards' pictures when they are first asked for.
class CardDataManager : public Component {
 public:
  using CardList = std::vector<CardDataPtr>;
  using CardsByNature = std::map<CardData::Nature, CardList>;
  using SpriteCallback = std::function<void(Sprite)>;

  static constexpr char kImageBundle[] = "image_card_ingame";
  static constexpr char kIconBundle[] = "image_card_icon";
  static constexpr char kLayerBundle[] = "image_card_layer";

  static inline Instance<CardDataManager> instance;

  // Spells before minions, then by cost and by id as a reader orders them, so a gold copy follows its card.
  static CardList SortCardsData(CardList cards);

  void Describe(Binder& binder) override;

  void Init(const BundlePtr& cardBundle);
  bool isInited() const { return isInited_; }
  // One more definition, after Init. The first of an id is the one that is found.
  CardDataPtr AddCardData(CardData card);
  void ReleaseResource();

  // Empty for an unknown id.
  CardDataPtr GetCardDataById(const std::string& cardId) const;
  // In the order of their assets.
  const CardList& GetAllCardDataList() const { return index_->allCardDataList; }
  const CardList& GetCollectableCardDataList() const { return index_->collectableCardDataList; }
  // Sorted.
  const CardsByNature& GetAllCardData() const { return index_->cardDataDict; }
  const CardsByNature& GetAllCollectableCardData() const { return index_->collectableCardDataDict; }
  // A fingerprint of all definitions.
  std::string EncryptString() const;

  int GetCraftNeedDustByCardData(const CardData& card) const;

  Sprite GetRarityIcon(CardData::Rarity rarity) const { return cardVisualData->RarityIcon(rarity); }
  std::optional<InGameCardPosition> GetPositionDataByCardID(int id) const;

  // The callback runs at once when the picture's bundle is loaded, and not at all when its owner is gone by
  // then. It gets an empty handle when there is no such picture. One picture serves cards and pawns.
  void LoadAndCacheInGameCardImage(const CardData& card, Ref<Object> owner, SpriteCallback callback);
  void LoadAndCacheCardIcon(const CardData& card, Ref<Object> owner, SpriteCallback callback);
  void LoadAndCacheGoldCardLayerImage(const CardData& card, Ref<Object> owner,
                                      std::function<void(Template)> callback);
  // An id that the table lacks gets the sprites of the first card back.
  void LoadAndCacheCardbackImage(int cardBackId);
  void ReleaseCachedSprite();

  std::shared_ptr<CardVisualData> cardVisualData;
  std::shared_ptr<InGameCardPositionData> cardInGamePositionData;
  std::map<int, CardBackImageSprites> cachedCardBackImageSprites;
  // The ids that the server has disabled.
  std::vector<std::string> disableCardList;

 private:
  struct Index {
    void Add(const CardDataPtr& card);
    void Sort();

    CardList allCardDataList;
    CardList collectableCardDataList;
    CardsByNature cardDataDict;
    CardsByNature collectableCardDataDict;
    std::unordered_map<std::string, CardDataPtr> allCardDataDict;
  };

  static std::shared_ptr<const Index> IndexOf(const BundlePtr& cardBundle);

  void Awake() override { instance.ClaimPersistent(this); }
  template <class Asset>
  Routine LoadAndCache(std::string name, std::string bundleName, Ref<Object> owner,
                       std::function<void(Asset)> callback);

  std::shared_ptr<CardForgeDisenchantData> cardForgeDisenchant_;
  std::shared_ptr<const Index> index_ = std::make_shared<Index>();
  // By bundle and name, since a card's picture and its gold layer have the same name.
  std::map<std::pair<std::string, std::string>, std::shared_ptr<const AssetInfo>> cachedArt_;
  bool isInited_ = false;
};

}  // namespace gemward
