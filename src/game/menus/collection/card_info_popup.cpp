/*
 * Shows one card in full and handles what the player can do from there: read its rule or story,
 * follow links, look up keywords and ask to craft it. Show fills the popup from the card it is
 * given, and both the link handler and the back button come round to Show with another card, so it
 * has to work when run repeatedly. Followed links leave a trail of card ids, which the back button
 * takes from the end. Crafting ends here with the player's yes, handed to onCraftConfirmed.
 * Closing destroys or hides the popup, by the flag last given to Show.
 */
#include "game/menus/collection/card_info_popup.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_for_ui.h"
#include "game/cards/face/card_texts.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/util/text.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/ui/animation/noise_bar_scaler.h"
#include "game/ui/popups/confirm_popup_menu.h"
#include "game/ui/popups/popup_manager.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

constexpr char kTemplate[] = "CardInfoPopup";
// Compared with the active scene's name: under another name the craft button is dimmed and the
// popup listens for the back button itself.
constexpr char kCollectionScene[] = "CollectionScene";
constexpr float kKeywordSlideSeconds = 0.25f;
// A player who already owns this many gets the surplus back as dust.
constexpr int kCopiesBeforeSurplus = 3;

// The order here is the order of entries in the keyword panel. A keyword left out can still be
// opened from a link, since KeywordNamed searches the whole enumeration.
constexpr CardData::SkillKeyword kListedKeywords[] = {
    CardData::SkillKeyword::SummonTrigger, CardData::SkillKeyword::DeathTrigger,
    CardData::SkillKeyword::ShieldTrigger, CardData::SkillKeyword::Dash,
    CardData::SkillKeyword::Blocker,       CardData::SkillKeyword::ManaCharger,
    CardData::SkillKeyword::Breaker,       CardData::SkillKeyword::LightSeal,
    CardData::SkillKeyword::Assassin,      CardData::SkillKeyword::Active,
    CardData::SkillKeyword::Insight,       CardData::SkillKeyword::Blank,
    CardData::SkillKeyword::EvolveSpecial, CardData::SkillKeyword::Gut,
    CardData::SkillKeyword::Stealth,       CardData::SkillKeyword::Discarded,
};

std::string KeywordTitle(CardData::SkillKeyword keyword) {
  return "<b><color=#ffd83c>" + Translate(CardData::KeywordTerm(keyword)) + "</color></b>" +
         Translate("Collection/Colon");
}

// Links name keywords as the enumeration does.
std::optional<CardData::SkillKeyword> KeywordNamed(std::string_view name) {
  // Whole translation terms are compared, so no second table of names is needed: "Dash" becomes
  // "SkillKeyword/keyword_Dash". The loop counts on the enumeration running from 0 to Count
  // without gaps.
  const std::string term = "SkillKeyword/keyword_" + std::string(name);
  for (int value = 0; value < static_cast<int>(CardData::SkillKeyword::Count); ++value) {
    const auto keyword = static_cast<CardData::SkillKeyword>(value);
    if (CardData::KeywordTerm(keyword) == term) return keyword;
  }
  return std::nullopt;
}

std::string HexOf(Color color) {
  // Clamping keeps a channel within two hex digits, and rounding keeps a product just under a
  // whole number from losing one: 60/255 gives 60, written 3c.
  const auto byte = [](float value) { return static_cast<int>(std::lround(Clamp01(value) * 255)); };
  return fmt::format("#{:02x}{:02x}{:02x}", byte(color.r), byte(color.g), byte(color.b));
}

// The text with the link's characters in the colour.
std::string Tinted(const std::string& text, const std::string& link, Color color) {
  // The colour goes inside the link's tags, which stay as they were. Text without the link, or
  // with a link that is not closed, comes back unchanged.
  const std::string open = "<link=" + link + ">";
  const size_t start = text.find(open);
  if (start == std::string::npos) return text;
  const size_t inside = start + open.size();
  const size_t end = text.find("</link>", inside);
  if (end == std::string::npos) return text;
  return text.substr(0, inside) + "<color=" + HexOf(color) + ">" + text.substr(inside, end - inside) +
         "</color>" + text.substr(end);
}

bool InCollection() { return Scenes::Get().activeName() == kCollectionScene; }

// The craft's questions stand beside the popup rather than in it: the craft's reply hides the popup, and a
// question inside it would be cut off halfway through its closing fade, left open and clear over the popup,
// its shade taking every touch meant for the next card's buttons.
Ref<Node> QuestionParent(Node& popup) {
  return CollectionSceneMgr::instance ? CollectionSceneMgr::instance->topCanvas() : Ref<Node>(popup);
}

// A missing term and one translated to nothing but blanks both count as no text; Show then
// disables the story or skill info button.
bool HasText(const std::string& term) {
  const std::optional<std::string> text = Localization::Get().Find(term);
  return text && text->find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

REGISTER_TYPE(CardInfoPopup);

void CardInfoPopup::Describe(Binder& binder) {
  // These are used without a null check, so a template has to supply them.
  FIELDS(cardForUI_, cardName_, cardRace_, cardDesc_, textTitle_, storyBtn_, storyDisableDim_, storyOnSprite_,
         storyOffSprite_);
  // The optional ones come in groups. A layout with craftBtn_ also needs craftDim_ and
  // craftValueText_, and one with skillKeywordBtn_ needs the panel, its canvas group and its text,
  // because the code behind those buttons uses them unchecked.
  OPTIONAL_FIELDS(skillInfoBtn_, skillKeywordBtn_, webViewTargetCanvasRT_, playerDustVal_, playerDustBar_,
                  skillKeywordPanelTransform_, skillKeywordPanelCanvasGroup_, skillKeywordDescTmp_,
                  skillKeywordPopUpMenu, craftValueText_, craftBtn_, craftDim_, confirmBtn_, pressingColor_,
                  keywordPanelShownX_, keywordPanelHiddenX_);
  METHOD(Hide);
  METHOD(Destroy);
  METHOD(OnBackButtonClick);
  METHOD(OpenSkillInfo);
  METHOD(HideSkillKeywordPanel);
  METHOD(OnStoryButtonClicked);
  METHOD(OnCraftButtonClicked);
}

Ref<CardInfoPopup> CardInfoPopup::Open(Ref<Node> parent, CardDataPtr card) {
  Ref<CardInfoPopup> popup =
      Instantiate<CardInfoPopup>(Assets::Get().builtIn().LoadTemplate(kTemplate), std::move(parent));
  // Made afresh for each call, so closing destroys it instead of leaving hidden copies under the
  // parent.
  popup->Show(std::move(card), true);
  return popup;
}

// The keyword list does not depend on the card, so it is built here once, in the language in use
// at that moment, and not in Show.
void CardInfoPopup::Awake() {
  if (!skillKeywordDescTmp_) return;
  std::string text;
  for (const CardData::SkillKeyword keyword : kListedKeywords) {
    text += KeywordTitle(keyword) + Translate(CardData::KeywordDescriptionTerm(keyword)) + "\n\n";
  }
  skillKeywordDescTmp_->SetText(std::move(text));
}

// Looks at the popup's own active flag, not its parents'. An active popup that was never given a
// card does not count.
bool CardInfoPopup::isShowing() const { return node().activeSelf() && cardData_; }

// The card must not be null. It is stored first because SetUpCraftButton and SetDescText read it
// from the field. The link trail is left alone, as OnLinkClicked and OnBackButtonClick adjust it
// before they call here.
void CardInfoPopup::Show(CardDataPtr card, bool shouldDestroy) {
  cardData_ = std::move(card);
  shouldDestroy_ = shouldDestroy;
  node().SetActive(true);
  node().SetAsLastSibling();
  PlayUiSound("press");
  const CardData& data = *cardData_;
  cardForUI_->InitCard(cardData_);
  cardName_->SetText(Translate(data.NameTerm()));
  if (data.cardType == CardData::Type::Magic) {
    cardRace_->SetText(Translate("Collection/Spell_Text"));
  } else {
    const std::string first = Translate("Race/" + CardData::RaceToString(data.race0));
    cardRace_->SetText(data.race1 == CardData::Race::None
                           ? first
                           : first + "/" + Translate("Race/" + CardData::RaceToString(data.race1)));
  }

  const int dust = GameSaveManager::instance->playerProfile.GetPlayerDust();
  // At least 1, because the bar's fill divides by it. 300 dust with a limit of 1200 fills 0.25.
  const int limit = std::max(ConfigDataManager::instance->dustLimit, 1);
  if (playerDustVal_) playerDustVal_->SetText(std::to_string(dust) + "/" + std::to_string(limit));
  if (playerDustBar_) playerDustBar_->SetPrecentage(static_cast<float>(dust) / static_cast<float>(limit));
  if (skillInfoBtn_) skillInfoBtn_->interactable = HasText("Other/skillKeywordLink");
  // Added only while the button has no handler: Show runs again for linked cards, and a second
  // toggle would undo the first on the same press.
  if (skillKeywordBtn_ && skillKeywordBtn_->onClick.empty())
    skillKeywordBtn_->onClick.Add(this, [this] { SlideKeywordPanel(!skillKeywordPanelIsOn()); });
  if (craftBtn_) SetUpCraftButton();

  const bool hasStory = HasText(data.StoryTerm());
  storyBtn_->interactable = hasStory;
  storyDisableDim_->SetActive(!hasStory);
  // Each card opens on its rule, even if the last one's story was being read. SetDescText reads
  // this flag, so it is cleared first.
  isReadingStory_ = false;
  SetDescText();
  // The flag keeps a popup that is shown again for a linked card from registering twice.
  if (!InCollection() && !isRegisteredForBack_) {
    BackButtonManager::AddListenerToInstance(this);
    isRegisteredForBack_ = true;
  }
}

// The price stored here is the one OnCraftButtonClicked compares with the dust and quotes in its
// question, so it has to be set anew whenever the card changes.
void CardInfoPopup::SetUpCraftButton() {
  const CardData& data = *cardData_;
  craftBtn_->node().SetActive(data.collectable);
  const auto& uncraftable = ConfigDataManager::instance->disableCraftCardList;
  const auto& disabled = CardDataManager::instance->disableCardList;
  // A collectable card on either list keeps its button in view, but dimmed and without a price.
  if (std::ranges::find(uncraftable, data.cardId) != uncraftable.end() ||
      std::ranges::find(disabled, data.cardId) != disabled.end()) {
    craftBtn_->interactable = false;
    craftDim_->SetActive(true);
    craftPrice_ = 0;
    craftValueText_->SetText("-????");
    return;
  }
  // Outside the collection the price is still shown, though the button cannot be pressed.
  craftBtn_->interactable = InCollection();
  craftDim_->SetActive(!InCollection());
  craftPrice_ = CardDataManager::instance->GetCraftNeedDustByCardData(data);
  craftValueText_->SetText("-" + std::to_string(craftPrice_));
}

void CardInfoPopup::SetDescText() {
  if (isReadingStory_) {
    storyBtn_->node().Get<Image>()->sprite = storyOnSprite_;
    textTitle_->SetText(Translate("Collection/StoryButton_Text") + Translate("Collection/Colon"));
    cardDesc_->SetText(Translate(cardData_->StoryTerm()));
  } else {
    storyBtn_->node().Get<Image>()->sprite = storyOffSprite_;
    textTitle_->SetText(Translate("Collection/Skill_Text"));
    cardDesc_->SetText(GetCardSkillText());
  }
}

std::string CardInfoPopup::GetCardSkillText() const { return RuleText(*cardData_); }

void CardInfoPopup::OnStoryButtonClicked() {
  isReadingStory_ = !isReadingStory_;
  SetDescText();
}

void CardInfoPopup::Hide() {
  PlayUiSound("back");
  node().SetActive(false);
  if (isRegisteredForBack_) BackButtonManager::RemoveListenerToInstance(this);
  isRegisteredForBack_ = false;
  // The next showing starts without a trail, so its first back closes it.
  linkedCardIdStack_.clear();
  // Last, so that the callback finds the popup hidden and its state cleared, and may show it
  // again.
  if (onHidden) onHidden();
}

// Leaves the back button's listeners before the node goes. onHidden is not run on this path.
void CardInfoPopup::Destroy() {
  PlayUiSound("back");
  if (isRegisteredForBack_) BackButtonManager::RemoveListenerToInstance(this);
  isRegisteredForBack_ = false;
  node().Destroy();
}

void CardInfoPopup::Close() { shouldDestroy_ ? Destroy() : Hide(); }

void CardInfoPopup::OnBackButtonClick() {
  // After A, B and C were opened by links the trail holds A and B: the first back shows B, the
  // second A, the third closes. An id that yields no card closes the popup at once.
  if (!linkedCardIdStack_.empty()) {
    const CardDataPtr previous = CardDataManager::instance->GetCardDataById(linkedCardIdStack_.back());
    linkedCardIdStack_.pop_back();
    if (previous) return Show(previous, shouldDestroy_);
  }
  Close();
}

// confirmBtn_ is optional in the layout but used here unchecked, so this may be called only where
// the template has one.
void CardInfoPopup::SetConfirmButton(Action action) {
  confirmBtn_->onClick.Add(this, std::move(action));
  confirmBtn_->node().SetActive(true);
}

void CardInfoPopup::OpenSkillInfo() {
  PopupManager::instance->OpenWebView(Translate("Other/skillKeywordLink"), webViewTargetCanvasRT_,
                                      Translate("Collection/Skill_Text"));
}

// A panel on its way out still counts as on, since its node stays active until the slide
// completes.
bool CardInfoPopup::skillKeywordPanelIsOn() const {
  return skillKeywordPanelTransform_ &&
         (skillKeywordPanelTransform_->activeSelf() || !skillKeywordPanelSq_.IsDone());
}

void CardInfoPopup::HideSkillKeywordPanel() { SlideKeywordPanel(false); }

// One button toggles the panel. A slide that interrupts another stops it where it is and takes as long.
void CardInfoPopup::SlideKeywordPanel(bool show) {
  PlayUiSound("press");
  Node& panel = *skillKeywordPanelTransform_;
  CanvasGroup& group = *skillKeywordPanelCanvasGroup_;
  // The button is left holding the opposite of this slide, so a press in mid-slide turns the panel
  // round, and after HideSkillKeywordPanel the next press opens it.
  skillKeywordBtn_->onClick.RemoveOwner(this);
  skillKeywordBtn_->onClick.Add(this, [this, show] { SlideKeywordPanel(!show); });
  // Asked before Kill, after which the running slide could no longer be told from a finished one.
  const bool interrupts = !skillKeywordPanelSq_.IsDone();
  skillKeywordPanelSq_.Kill();
  // A fresh slide starts at full or no opacity, an interrupted one from where it stands. Turned
  // back at x -95 and alpha 0.5, with the default positions, the panel goes from there to 255 and
  // 0.
  if (!interrupts) {
    skillKeywordPanelSeconds_ = kKeywordSlideSeconds;
    group.alpha = show ? 0.f : 1.f;
    if (const Ref<ScrollView> list = skillKeywordDescTmp_->node().GetInParents<ScrollView>(); list && show)
      list->ScrollToStart();
  }
  panel.SetActive(true);
  // The panel takes no input while it moves; the completion gives it back only if the panel ended
  // up shown.
  group.SetTakesInput(false);
  const float fromX = panel.anchoredPosition.x;
  const float fromAlpha = group.alpha;
  const float toX = show ? keywordPanelShownX_ : keywordPanelHiddenX_;
  skillKeywordPanelSq_ =
      Tween::Run(this, skillKeywordPanelSeconds_, [this, fromX, toX, fromAlpha, show](float t) {
        skillKeywordPanelTransform_->anchoredPosition.x = Lerp(fromX, toX, t);
        skillKeywordPanelCanvasGroup_->alpha = Lerp(fromAlpha, show ? 1.f : 0.f, t);
      }).OnComplete(this, [this, show] {
        skillKeywordPanelCanvasGroup_->SetTakesInput(show);
        // Switched off only at the end, or the fade-out would not be seen.
        if (!show) skillKeywordPanelTransform_->SetActive(false);
      });
}

void CardInfoPopup::OnCraftButtonClicked() {
  PlayUiSound("press");
  if (!cardData_->collectable) return;
  PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  // Having exactly the price is enough. With less, the player is told so and no question is asked.
  if (profile.GetPlayerDust() < craftPrice_) {
    PopupManager::instance
        ->CreateConfirmPopup(QuestionParent(node()),
                             Translate("Shop/Shop_NotEnoughDesc_text", Translate("Shop/Currency_Dust_text")),
                             false, {}, true, true)
        ->OpenMenu();
    return;
  }
  std::string name = Translate(cardData_->NameTerm());
  if (cardData_->isGoldCard) name += " (" + Translate("Shop/GoldVersion_text") + ")";
  std::string question = Translate("Collection/CardCraft_Confirm", craftPrice_, name);
  if (GameSaveManager::instance->GetOwnedCardCountByCardID(cardData_->cardId) == kCopiesBeforeSurplus)
    question += "\n\n" + Translate("Collection/Craft_reach3_text");
  const Ref<YesNoPopupMenu> ask =
      PopupManager::instance->CreateYesNoPopup(QuestionParent(node()), question, false, {}, true, true);
  // The card is captured with the question, so a yes crafts the card that was asked about even if
  // the popup shows another by then.
  ask->SetYesButtonAction([this, ask, card = cardData_] {
    ask->CloseMenu();
    if (onCraftConfirmed) onCraftConfirmed(card);
  });
  ask->OpenMenu();
}

// A pressed link takes the pressing colour until the press ends.
void CardInfoPopup::OnPointerDown(const PointerEvent& event) {
  // While the keyword popup is open, a press does not tint the links of the description.
  if (skillKeywordPopUpMenu && skillKeywordPopUpMenu->node().activeInHierarchy()) return;
  const std::string link = cardDesc_->LinkAt(event.position);
  if (link.empty() || link == currentLink_) return;
  // Saved only when no link is pressed yet. Moving from one link straight to another would
  // otherwise save the first one's tint as part of the text.
  if (currentLink_.empty()) unpressedDesc_ = cardDesc_->text();
  currentLink_ = link;
  cardDesc_->SetText(Tinted(unpressedDesc_, link, pressingColor_));
}

// Does nothing without a pressed link, so OnLinkClicked can call it whether or not the press has
// already ended.
void CardInfoPopup::OnPointerUp(const PointerEvent& event) {
  if (currentLink_.empty()) return;
  cardDesc_->SetText(unpressedDesc_);
  currentLink_.clear();
}

void CardInfoPopup::OnPointerClick(const PointerEvent& event) {
  if (skillKeywordPopUpMenu && skillKeywordPopUpMenu->node().activeInHierarchy()) return;
  const std::string link = cardDesc_->LinkAt(event.position);
  if (!link.empty()) OnLinkClicked(link);
}

void CardInfoPopup::OnLinkClicked(const std::string& link) {
  const std::vector<std::string> parts = Split(link, '|');
  // A link is a kind and a name joined by a bar, such as Keyword|Dash. With more or fewer parts it
  // is ignored.
  if (parts.size() != 2) return;
  if (parts[0] == "Card") {
    // Links name the plain card; from a gold card they lead to the gold version of the target.
    const bool gold =
        cardData_->isGoldCard || cardData_->cardId.find(CardData::kGoldSuffix) != std::string::npos;
    const std::string target = parts[1] + (gold ? std::string(CardData::kGoldSuffix) : "");
    const CardDataPtr targetCard = CardDataManager::instance->GetCardDataById(target);
    if (!targetCard) return;
    // Ends the press before the card changes, or a later release would write the old card's
    // description over the new one.
    OnPointerUp({});
    const auto seen = std::ranges::find(linkedCardIdStack_, target);
    // A card already on the trail is returned to, not added again. With A and B on the trail and C
    // shown, a link to A empties the trail and shows A, so links in a circle cannot make it grow
    // without end.
    if (seen != linkedCardIdStack_.end()) {
      linkedCardIdStack_.erase(seen, linkedCardIdStack_.end());
    } else if (target != cardData_->cardId) {
      linkedCardIdStack_.push_back(cardData_->cardId);
    }
    Show(targetCard, shouldDestroy_);
  } else if (parts[0] == "Keyword" && skillKeywordPopUpMenu) {
    const std::optional<CardData::SkillKeyword> keyword = KeywordNamed(parts[1]);
    if (!keyword) return;
    skillKeywordPopUpMenu->SetContent(KeywordTitle(*keyword) + "\n" +
                                      Translate(CardData::KeywordDescriptionTerm(*keyword)));
    skillKeywordPopUpMenu->OpenMenu();
  }
}

}  // namespace gemward
