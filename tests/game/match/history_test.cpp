/*
 * Shows two cards in quick succession in one graveyard row and one history row, after the first
 * card's icon has been let go. An icon that is still loading must not land in a row that has moved
 * on to another card.
 */
#include "engine/assets/assets.h"
#include "engine/widgets/image.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/data/cards/card_data_manager.h"
#include "game/match/history/battle_graveyard_item.h"
#include "game/match/history/battle_history_turn_action_item.h"
#include "support/match/duel.h"

namespace gemward {
namespace {

// The rows of the history and of the graveyards are reused as the lists change.
TEST(HistoryRowTest, AnIconThatArrivesLateIsDroppedIfTheRowShowsAnotherCardByThen) {
  Duel duel(DuelForm::AgainstBot, {});
  CardDataManager& cards = *CardDataManager::instance;
  const CardDataPtr first = cards.GetAllCardDataList().front();
  // A copy under ids of its own, so that no icon is found for it.
  CardData pictureless = *first;
  pictureless.cardId = "pictureless";
  pictureless.id = 99999;
  const CardDataPtr second = cards.AddCardData(pictureless);
  // It has no words either.
  duel.world().ExpectErrors("Card/99999");

  const Ref<BattleGraveyardItem> graveyardRow =
      Instantiate<BattleGraveyardItem>(Assets::Get().FindTemplate("hud/graveyard_row"));
  const Ref<BattleHistoryTurnActionItem> historyRow =
      Instantiate<BattleHistoryTurnActionItem>(Assets::Get().FindTemplate("hud/history_row"));
  const auto show = [&](const CardDataPtr& card) {
    graveyardRow->SetContent(*card, 1);
    historyRow->SetContent("1", {.cardData = card});
  };
  const auto pictures = [&] {
    return std::vector<bool>{graveyardRow->node().Find("Picture")->Get<Image>()->sprite != nullptr,
                             historyRow->node().Find("Picture")->Get<Image>()->sprite != nullptr};
  };

  // Both the cached sprites and their bundle must go. If either stayed, the first icon could be
  // there at once and nothing would arrive late.
  cards.ReleaseCachedSprite();
  AssetBundleManager::instance->UnloadAssetBundle(CardDataManager::kIconBundle);
  show(first);
  show(second);
  duel.world().Run(1);
  EXPECT_EQ(pictures(), (std::vector<bool>{false, false}));

  // The counterpart: left on the first card, both rows do get its picture, so the empty ones above
  // are not due to an icon that cannot load.
  show(first);
  duel.world().Run(1);
  EXPECT_EQ(pictures(), (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace gemward
