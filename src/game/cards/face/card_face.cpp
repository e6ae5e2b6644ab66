/*
 * Fills in the front of a card from its data and loads its pictures. Show comes first: it stores
 * the data that the other methods read, sets words, frame and numbers, and clears the old picture.
 * The loaders finish later and compare the data they began with to the current data, so a late
 * picture cannot land on another card. ShowArt and ShowGoldLayer put the results in place.
 */
#include "game/cards/face/card_face.h"

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_texts.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/cards/card_data_manager.h"

namespace gemward {
namespace {

// Placements are in world units, and a face is drawn in hundredths of those.
constexpr float kFaceUnitsPerWorldUnit = 100;

const CardVisualData& Visuals() { return *CardDataManager::instance->cardVisualData; }

// Stands on the paper of a card that has no rule, in a quieter ink than a rule.
std::string StoryLine(const CardData& card) {
  const std::string story = Localization::Get().Find(card.StoryTerm()).value_or("");
  // An absent story stays empty, without the colour tags, so nothing is written.
  return story.empty() ? story : "<color=rule_text/0.72>" + story + "</color>";
}

}  // namespace

REGISTER_TYPE(CardFace);

void CardFace::StatsGroup::Describe(Binder& binder) {
  FIELDS(mainObj, cardManaIcon, cardMana, hpIcon, cardHp, atkIcon, cardAtk);
}

void CardFace::Describe(Binder& binder) {
  FIELDS(cardImg, cardFrame, cardFlag, cardRarityIcon, cardName, cardRace, cardDesc, stats, statsOnFlag,
         crest_, sharedGoldLayer_);
}

void CardFace::Show(CardDataPtr data, bool showFlag) {
  // The data and the layout flag are set before anything else because every step below reads them.
  data_ = std::move(data);
  showFlag_ = showFlag;
  // The last card's layers and picture go at once, so they don't show under the new name while
  // loading.
  if (goldCardLayerImage_) goldCardLayerImage_->DestroyImmediate();
  cardImg->sprite = nullptr;
  cardName->SetTerm(data_->NameTerm());
  cardRace->SetText(data_->RaceLine());
  cardRarityIcon->sprite = Visuals().RarityIcon(data_->rarity);
  UpdateCardFlag();
  UpdateCardFrame();
  ShowValues(data_->cost, data_->power, data_->health);
  ShowRule(0);
}

// Only the layout in use is written. Switching layouts therefore takes a new Show, which fills the
// other one.
void CardFace::ShowValues(int cost, int attack, int health) {
  activeStats().cardMana->SetNumber(cost);
  activeStats().cardAtk->SetText(StatText(*data_, attack));
  activeStats().cardHp->SetText(StatText(*data_, health));
}

void CardFace::ShowRule(int insightVal) {
  const std::string rule = RuleText(*data_, insightVal);
  cardDesc->SetText(rule.empty() ? StoryLine(*data_) : rule);
}

void CardFace::UpdateCardFlag() {
  activeStats().cardManaIcon->sprite = Visuals().Mana(data_->nature);
  cardFlag->sprite = Visuals().Flag(*data_);
  statsOnFlag.mainObj->SetActive(showFlag_);
  stats.mainObj->SetActive(!showFlag_);
}

void CardFace::UpdateCardFrame() {
  cardFrame->sprite = Visuals().Frame(*data_);
  crest_->SetActive(data_->rarity >= CardData::Rarity::Legendary);
  const StatsGroup& group = activeStats();
  // Hiding the icons takes the attack and health numbers with them, so cards that are not minions
  // show only a cost.
  const bool isMinion = data_->cardType == CardData::Type::Minion;
  group.atkIcon->sprite = Visuals().attackIcon;
  group.hpIcon->sprite = Visuals().hpIcon;
  // Each number is a child of its icon.
  group.atkIcon->node().SetActive(isMinion);
  group.hpIcon->node().SetActive(isMinion);
}

void CardFace::LoadAndSetCardImage(Action onArrived) {
  CardDataManager::instance->LoadAndCacheInGameCardImage(
      *data_, this, [this, data = data_, onArrived = std::move(onArrived)](Sprite art) {
        if (data != data_) return;
        ShowArt(std::move(art));
        if (onArrived) onArrived();
      });
}

void CardFace::LoadAndSetCardFullsizeImage() {
  // The ordinary picture is requested too, so it can stand in while the large one loads.
  LoadAndSetCardImage();
  StartRoutineOn(this, LoadFullsizeImage(data_));
}

Routine CardFace::LoadFullsizeImage(CardDataPtr data) {
  const auto load = AssetBundleManager::instance->LoadAssetFromBundle<Sprite>("card_" + data->ArtNumber(),
                                                                              "image_card_fullsize");
  co_await load;
  // The data came in by value, so the routine still has its own card to compare after the wait.
  if (data == data_) ShowArt(load.asset());
}

void CardFace::LoadAndSetGoldCardLayerImage() {
  LoadAndSetCardImage();
  CardDataManager::instance->LoadAndCacheGoldCardLayerImage(*data_, this, [this, data = data_](Template own) {
    if (data == data_) ShowGoldLayer(own ? own : sharedGoldLayer_);
  });
}

void CardFace::ShowArt(Sprite art) {
  if (!art) return;
  cardImg->sprite = std::move(art);
  Place(cardImg->node());
}

void CardFace::ShowGoldLayer(const Template& layers) {
  // The old layers must go first, or a second load would stack another set on the face.
  if (goldCardLayerImage_) goldCardLayerImage_->DestroyImmediate();
  goldCardLayerImage_ = Instantiate(layers, cardImg->node().parent());
  // A card's own layers are placed like its picture; the shared ones keep the pose of their
  // template.
  if (layers != sharedGoldLayer_) Place(*goldCardLayerImage_);
}

void CardFace::Place(Node& art) const {
  // A card without placement data gets the default placement.
  const InGameCardPosition place =
      CardDataManager::instance->GetPositionDataByCardID(data_->id).value_or(InGameCardPosition());
  // An offset of 0.25 world units becomes 25 on the face.
  art.anchoredPosition = Vec3(place.cardXOffset, place.cardYOffset, 0) * kFaceUnitsPerWorldUnit;
  art.localScale = {place.cardScale, place.cardScale, 1};
}

}  // namespace gemward
