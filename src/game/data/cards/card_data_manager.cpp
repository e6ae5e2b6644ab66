/*
 * Reads the card definitions into an index and loads the cards' pictures on demand. A finished
 * index is never changed, since several managers may hold it: Init takes the shared one,
 * AddCardData puts a extended copy in its place, and ReleaseResource an empty one. Pictures pass
 * through LoadAndCache, which asks AssetBundleManager only for what is not cached yet. Card backs
 * come from a battle table instead, so that has to be loaded before them.
 */
#include "game/data/cards/card_data_manager.h"

#include "engine/assets/binder.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/bundles/bundle_resources_manager.h"
#include "game/data/cards/fingerprint.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/util/lookup.h"
#include "game/data/util/text.h"

namespace gemward {

REGISTER_TYPE(CardDataManager);

void CardDataManager::Index::Add(const CardDataPtr& card) {
  allCardDataList.push_back(card);
  cardDataDict[card->nature].push_back(card);
  // emplace keeps an entry that is already there. A second card with the same cardId is in the
  // lists, but is not found by id.
  allCardDataDict.emplace(card->cardId, card);
  if (!card->collectable) return;
  collectableCardDataList.push_back(card);
  collectableCardDataDict[card->nature].push_back(card);
}

// Only the lists by nature are sorted. The two flat lists keep the order of adding, on which
// EncryptString depends.
void CardDataManager::Index::Sort() {
  for (CardsByNature* lists : {&cardDataDict, &collectableCardDataDict}) {
    for (auto& [nature, cards] : *lists) cards = SortCardsData(std::move(cards));
  }
}

CardDataManager::CardList CardDataManager::SortCardsData(CardList cards) {
  std::ranges::stable_sort(cards, [](const CardDataPtr& a, const CardDataPtr& b) {
    // The cost counts only between cards of one type. A spell that costs 7 comes before a minion
    // that costs 1, since Magic is 0 and Minion is 1.
    if (std::tie(a->cardType, a->cost) != std::tie(b->cardType, b->cost))
      return std::tie(a->cardType, a->cost) < std::tie(b->cardType, b->cost);
    return ComesBefore(a->cardId, b->cardId);
  });
  return cards;
}

// Neither a bundle nor a definition ever changes, so the clients of a process read the cards once.
std::shared_ptr<const CardDataManager::Index> CardDataManager::IndexOf(const BundlePtr& cardBundle) {
  // Only the latest bundle is remembered. Holding it here keeps it alive, so no other bundle can
  // get its address, and comparing pointers is enough.
  static BundlePtr lastBundle;
  static std::shared_ptr<const Index> lastIndex;
  if (cardBundle == lastBundle) return lastIndex;

  const auto index = std::make_shared<Index>();
  for (const std::string& id : cardBundle->Ids(AssetKind::Data)) {
    // Assets that are not card definitions are passed over, as the bundle also holds others such
    // as "CardVisualData".
    if (const auto object = cardBundle->LoadData<CardDataObject>(id))
      index->Add(std::make_shared<CardData>(std::move(object->cardData)));
  }
  index->Sort();
  // The remembered pair is replaced only now that the index is complete and sorted.
  lastBundle = cardBundle;
  return lastIndex = index;
}

void CardDataManager::Describe(Binder& binder) { FIELDS(cardForgeDisenchant_); }

void CardDataManager::Init(const BundlePtr& cardBundle) {
  index_ = IndexOf(cardBundle);
  GameSaveManager::instance->SetOwnedCard();
  cardVisualData = cardBundle->LoadData<CardVisualData>("CardVisualData");
  isInited_ = true;
}

CardDataPtr CardDataManager::AddCardData(CardData card) {
  auto definition = std::make_shared<const CardData>(std::move(card));
  // The current index may be shared through IndexOf, so the card goes into a copy that other
  // holders do not see. The definitions themselves are not copied. Lists obtained from the getters
  // by reference should not be kept across this call, as the old index may be freed.
  const auto index = std::make_shared<Index>(*index_);
  index->Add(definition);
  index->Sort();
  index_ = index;
  return definition;
}

void CardDataManager::ReleaseResource() {
  ReleaseCachedSprite();
  // An empty index rather than null lets the getters go on working and find nothing.
  index_ = std::make_shared<Index>();
  cardVisualData.reset();
  isInited_ = false;
}

CardDataPtr CardDataManager::GetCardDataById(const std::string& cardId) const {
  return ValueOr(index_->allCardDataDict, cardId);
}

std::string CardDataManager::EncryptString() const {
  JsonArray fingerprints;
  for (const CardDataPtr& card : index_->allCardDataList) fingerprints.emplace_back(card->EncryptString());
  return Fingerprint(fingerprints);
}

int CardDataManager::GetCraftNeedDustByCardData(const CardData& card) const {
  const ConfigDataManager& config = *ConfigDataManager::instance;
  // The result is an int, so a fraction would be cut off here, before the gold rate is applied.
  const int dust = config.GetCraftCardDustValueByRarity(card.rarity) * config.craftCardDustRate;
  return card.isGoldCard ? dust * config.goldCardDustRate : dust;
}

std::optional<InGameCardPosition> CardDataManager::GetPositionDataByCardID(int id) const {
  if (!cardInGamePositionData) return std::nullopt;
  const auto& positions = cardInGamePositionData->positionList;
  const auto found = std::ranges::find(positions, id, &InGameCardPosition::cardID);
  return found == positions.end() ? std::nullopt : std::optional(*found);
}

// Name, bundle and owner are taken by value because the routine can outlive the call that started
// it.
template <class Asset>
Routine CardDataManager::LoadAndCache(std::string name, std::string bundleName, Ref<Object> owner,
                                      std::function<void(Asset)> callback) {
  const std::pair key(bundleName, name);
  // The cast is unchecked, so a key must stand for one type of asset. That holds because the image
  // and icon bundles are asked only for sprites and the layer bundle only for templates.
  Asset asset = std::static_pointer_cast<typename Asset::element_type>(ValueOr(cachedArt_, key));
  if (!asset) {
    const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Asset>(name, bundleName);
    co_await load;
    asset = load.asset();
    // A missing picture is not remembered, so the next call asks for it again.
    if (asset) cachedArt_[key] = asset;
  }
  // The owner may have gone during the wait, so it is tested only now. The picture is cached in
  // either case.
  if (owner && callback) callback(asset);
}

void CardDataManager::LoadAndCacheInGameCardImage(const CardData& card, Ref<Object> owner,
                                                  SpriteCallback callback) {
  // Id 12 asks for "card_12", and id -3 for "card_S3".
  StartRoutine(LoadAndCache("card_" + card.ArtNumber(), kImageBundle, owner, std::move(callback)));
}

void CardDataManager::LoadAndCacheCardIcon(const CardData& card, Ref<Object> owner, SpriteCallback callback) {
  StartRoutine(LoadAndCache("icon_" + card.ArtNumber(), kIconBundle, owner, std::move(callback)));
}

void CardDataManager::LoadAndCacheGoldCardLayerImage(const CardData& card, Ref<Object> owner,
                                                     std::function<void(Template)> callback) {
  StartRoutine(LoadAndCache("card_" + card.ArtNumber(), kLayerBundle, owner, std::move(callback)));
}

void CardDataManager::LoadAndCacheCardbackImage(int cardBackId) {
  const auto table = BundleResourcesManager::instance->BattleTable<CardBackData>();
  // The test for an empty table also protects begin() below.
  if (!table || table->cardBackDataDic.empty()) return;
  const auto& backs = table->cardBackDataDic;
  // The substitute is stored under the id that was asked for, so a lookup by that id finds sprites
  // either way.
  cachedCardBackImageSprites[cardBackId] = ValueOr(backs, cardBackId, backs.begin()->second);
}

// Pictures that are still shown live on through their own handles.
void CardDataManager::ReleaseCachedSprite() {
  cachedArt_.clear();
  cachedCardBackImageSprites.clear();
}

}  // namespace gemward
