/*
 * Fills the two shop screens that list cards: the result of a draw and the new cards of a pool.
 * SetResult joins the drawn ids with their dust, sorts them, and makes one widget per known card
 * while it counts dust and rarities for the totals shown after the loop. Setup does a simpler sort
 * and fill. Both screens register with BackButtonManager once filled or opened, and their closing
 * methods take that registration back before the node is destroyed. A tap on a card opens its
 * details in CardInfoPopup.
 */
#include "game/menus/shop/gacha_result.h"

#include <algorithm>

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_for_ui.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/collection/card_info_popup.h"
#include "game/menus/rewards/card_reward_cell.h"
#include "game/menus/shop/gacha_manager.h"
#include "game/menus/shop/shop_manager.h"
#include "game/menus/tutorial/tutorial_step_manager.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {
namespace {

constexpr float kDustDarkening = 0.4f;
constexpr int kResultTutorialState = 8;

int IdNumber(const CardDataPtr& card) { return card ? card->id : 0; }

// Best rarity first, then by nature and number, normal cards before gold ones; draws keep their order.
bool Before(const CardDataPtr& a, const CardDataPtr& b) {
  // A known card goes before an unknown one, and two unknown ones count as equal, which keeps the
  // order valid for the sort.
  if (!a || !b) return static_cast<bool>(a) && !b;
  if (a->rarity != b->rarity) return a->rarity > b->rarity;
  if (a->nature != b->nature) return a->nature < b->nature;
  if (IdNumber(a) != IdNumber(b)) return IdNumber(a) < IdNumber(b);
  return !a->isGoldCard && b->isGoldCard;
}

}  // namespace

REGISTER_TYPE(GachaResultRarityCell);

void GachaResultRarityCell::Describe(Binder& binder) { FIELDS(rarityIcon_, numberText_); }

void GachaResultRarityCell::Setup(Sprite rarityImage, int number) {
  rarityIcon_->sprite = std::move(rarityImage);
  numberText_->SetNumber(number);
}

REGISTER_TYPE(GachaResultController);

void GachaResultController::Describe(Binder& binder) {
  FIELDS(container_, gachaResultRarityCellPrefab_, gachaResultRarityCellContainer_, cardForUIPrefab_,
         dustAmount_);
  METHOD(OnConfirmClicked);
}

void GachaResultController::SetResult(const std::vector<std::string>& cards, const std::vector<int>& dustList,
                                      const std::map<std::string, int>& cardsBefore) {
  // A working copy that grows with each card dealt, so a card drawn twice is marked new once. If
  // "a" was not owned, its first copy shows the mark and adds the entry, and the second finds it
  // there.
  std::map<std::string, int> owned = cardsBefore;
  struct Entry {
    CardIdDustClass pair;
    CardDataPtr card;
  };
  std::vector<Entry> entries;
  // Dust belongs to a card by its position in the draw, so the two are joined before sorting moves
  // anything. A card past the end of dustList gets 0.
  for (size_t index = 0; index < cards.size(); ++index)
    entries.push_back({{cards[index], index < dustList.size() ? dustList[index] : 0},
                       CardDataManager::instance->GetCardDataById(cards[index])});
  std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) { return Before(a.card, b.card); });

  int totalDust = 0;
  for (const Entry& entry : entries) {
    // An id without card data gets no widget, and neither its dust nor its rarity is counted.
    if (!entry.card) continue;
    const Ref<CardForUI> widget = Instantiate<CardForUI>(cardForUIPrefab_, container_);
    widget->InitCard(entry.card, [this](CardDataPtr card) { OnCardClick(std::move(card)); });
    if (owned.contains(entry.pair.cardID)) {
      owned[entry.pair.cardID] += 1;
    } else {
      widget->newText->node().SetActive(true);
      owned[entry.pair.cardID] = 1;
    }
    // Dust above 0 marks a copy that was turned into dust: it is darkened, shows its own amount
    // and adds to the total.
    if (entry.pair.dust > 0) {
      widget->SetColor(kDustDarkening);
      widget->dustObj->SetActive(true);
      widget->dustCount->SetText("+" + std::to_string(entry.pair.dust));
      totalDust += entry.pair.dust;
    }
    // A rarity gets its entry when it first comes. As the cards are sorted by rarity, the entries
    // run from best to lowest without a sort of their own.
    const auto counted =
        std::ranges::find(rarityDict, entry.card->rarity, &std::pair<CardData::Rarity, int>::first);
    if (counted == rarityDict.end())
      rarityDict.emplace_back(entry.card->rarity, 1);
    else
      counted->second += 1;
  }
  // Fewer cards than a row holds sit in the middle, as a full row does, not at its left end.
  if (const Ref<Layout> grid = container_->Get<Layout>(); grid && container_->childCount() > 0)
    grid->columns = std::min(grid->columns, container_->childCount());
  // Made after the loop, when the counts are final.
  for (const auto& [rarity, count] : rarityDict)
    Instantiate<GachaResultRarityCell>(gachaResultRarityCellPrefab_, gachaResultRarityCellContainer_)
        ->Setup(CardDataManager::instance->GetRarityIcon(rarity), count);
  dustAmount_->SetText("+" + std::to_string(totalDust));
  // The label sits on the badge that it names.
  if (const Ref<Node> badge = dustAmount_->node().parent()) badge->SetActive(totalDust > 0);
  BackButtonManager::AddListenerToInstance(this);
}

void GachaResultController::OnCardClick(CardDataPtr card) { CardInfoPopup::Open(node(), std::move(card)); }

void GachaResultController::OnConfirmClicked() {
  SoundManager::instance->PlaySFX("confirm");
  if (GachaManager::instance) GachaManager::instance->OnGachaResultConfirm();
  BackButtonManager::RemoveListenerToInstance(this);
  node().Destroy();
  // The overlay hangs on the shop's canvas and back button, not on this node, which has just been
  // given up for destruction.
  if (GameSaveManager::instance->playerProfile.tutorialState == kResultTutorialState && ShopManager::instance)
    TutorialStepManager::instance->ShowTutorialOverlay(kResultTutorialState, ShopManager::instance->topcanvas,
                                                       ShopManager::instance->backBtn);
}

REGISTER_TYPE(NewCardListPopup);

void NewCardListPopup::Describe(Binder& binder) {
  FIELDS(cellContainer_, cardRewardCellPrefab_);
  METHOD(OnCloseClicked);
}

void NewCardListPopup::Setup(const std::vector<std::string>& cards) {
  BackButtonManager::AddListenerToInstance(this);
  // Ids without card data are dropped here, so the comparison below can read both cards without a
  // null check.
  std::vector<CardDataPtr> list;
  for (const std::string& id : cards)
    if (CardDataPtr card = CardDataManager::instance->GetCardDataById(id)) list.push_back(std::move(card));
  std::ranges::stable_sort(list, [](const CardDataPtr& a, const CardDataPtr& b) {
    // Cards equal in rarity and nature keep the order in which the pool names them.
    return a->rarity != b->rarity ? a->rarity > b->rarity : a->nature < b->nature;
  });
  // Details open on the shop's popup canvas, or on this popup's own node when there is no shop.
  const Ref<Node> parent = ShopManager::instance ? ShopManager::instance->popupCanvas : node();
  for (const CardDataPtr& card : list)
    Instantiate<CardRewardCell>(cardRewardCellPrefab_, cellContainer_)
        ->Setup(
            card, 0, 0, false,
            [parent](CardDataPtr chosen, int, bool) {
              SoundManager::instance->PlaySFX("confirm");
              CardInfoPopup::Open(parent, std::move(chosen));
            },
            false);
}

void NewCardListPopup::OnCloseClicked() {
  SoundManager::instance->PlaySFX("cancel");
  BackButtonManager::RemoveListenerToInstance(this);
  node().Destroy();
}

}  // namespace gemward
