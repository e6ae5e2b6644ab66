/*
 * Fills one panel with a card or a champion's skill and shows it. Both ways end in Open, which
 * colours the frames, sets the texts and lays the panel out at once, so that a caller can read its
 * size straight after. Card art arrives through a callback, and shown_ tells whether it still
 * belongs to what the panel shows.
 */
#include "game/cards/panels/card_preview_gui.h"

#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_texts.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champion_data.h"
#include "game/ui/screen/text_auto_scale.h"

namespace gemward {

REGISTER_TYPE(CardPreviewGUI);

void CardPreviewGUI::Describe(Binder& binder) {
  FIELDS(cardName_, cardRace_, cardDesc_, charImage_, cardFlag_, cardMana_, cardAtk_, cardHp_, atkIcon_,
         hpIcon_, skillDescBox_, skillDesc_, autoScaler_, frames_, frameColor_);
}

void CardPreviewGUI::ShowCardPreview(CardDataPtr data, bool isStatic, bool isMine, int insightVal,
                                     bool showFlag) {
  shown_ = data;
  cardName_->SetTerm(data->NameTerm());
  cardRace_->SetText(data->RaceLine());
  // Keeps the previous card's art from staying while the new one loads.
  charImage_->sprite = nullptr;
  CardDataManager::instance->LoadAndCacheCardIcon(*data, this, [this, data](Sprite art) {
    // If card B was opened while A's art was loading, A no longer equals shown_ and its art is
    // dropped.
    if (data == shown_) charImage_->sprite = std::move(art);
  });
  cardFlag_->node().SetActive(showFlag);
  UpdateFlag(*data);
  Open(isMine, RuleText(*data, insightVal), isStatic ? KeywordText(*data) : "");
}

void CardPreviewGUI::ShowChampSkillPreview(const ChampionData& data, bool isMine) {
  // No card matches null, so art still loading for an earlier card cannot replace the thumbnail.
  shown_ = nullptr;
  cardName_->SetTerm(data.TermOf("ShortName"));
  cardRace_->SetText({});
  charImage_->sprite = data.skillPreviewThumbnail;
  cardFlag_->node().SetActive(false);
  Open(isMine, Translate(data.TermOf("Skill")), "");
}

void CardPreviewGUI::HideCardPreview() {
  autoScaler_->Reset();
  node().SetActive(false);
}

void CardPreviewGUI::UpdateFlag(const CardData& data) {
  cardFlag_->sprite = CardDataManager::instance->cardVisualData->PreviewFlag(data);
  // Other types lose the icons, though their texts are still set below.
  atkIcon_->SetActive(data.cardType == CardData::Type::Minion);
  hpIcon_->SetActive(data.cardType == CardData::Type::Minion);
  cardMana_->SetNumber(data.cost);
  cardAtk_->SetText(StatText(data, data.power));
  cardHp_->SetText(StatText(data, data.health));
}

void CardPreviewGUI::Open(bool isMine, const std::string& rule, const std::string& keywords) {
  node().SetActive(true);
  for (const Ref<Image>& frame : frames_) frame->color = frameColor_[SideOf(isMine)];
  // A card without a rule shows no paper for one.
  autoScaler_->node().SetActive(!rule.empty());
  cardDesc_->SetText(rule);
  skillDesc_->SetText(keywords);
  // The keywords are empty for a skill and for a preview that is not static, which hides the box.
  skillDescBox_->SetActive(!keywords.empty());
  // The rule is measured at the width the panel gives it, and the panel then fits around its paper.
  Arranger::ArrangeNow(node());
  autoScaler_->SetHeight();
  Arranger::ArrangeNow(node());
}

}  // namespace gemward
