/*
 * Lets the player pick a language, confirm it in a dialogue and send it to the server. A tap moves
 * the highlight straight away, before the answer; declining moves it back to initHighlightButton_,
 * the button of the language in use. The displayed language and the profile change only once the
 * server reports success.
 */
#include "game/menus/main/language_menu.h"

#include "engine/assets/binder.h"
#include "engine/core/preferences.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/util/stored_language.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/popups/yes_no_popup_menu.h"
#include "game/ui/sound/sound_manager.h"

namespace gemward {

REGISTER_TYPE(LanguageMenu);

void LanguageMenu::Describe(Binder& binder) {
  PopUpMenu::Describe(binder);
  FIELDS(dialogue, buttonSprite, buttonOnSprite, languageButtonList, languageButtonTitle);
  METHOD(LanguageButtonOnClick);
}

Ref<Image> LanguageMenu::ButtonOf(Language language) const {
  // The enum value is the index, so languageButtonList must be in the order of Language. A
  // language without a button gives nullptr, which Highlight ignores.
  const size_t index = static_cast<size_t>(language);
  return index < languageButtonList.size() ? languageButtonList[index] : nullptr;
}

void LanguageMenu::Highlight(const Ref<Image>& button, bool isOn) const {
  if (button) button->sprite = isOn ? buttonOnSprite : buttonSprite;
}

void LanguageMenu::Start() {
  initLanguage_ = Localization::Get().language();
  initHighlightButton_ = ButtonOf(initLanguage_);
  Highlight(initHighlightButton_, true);
}

void LanguageMenu::OpenMenu() {
  SoundManager::instance->PlaySFX("pressLanguageBtn");
  PopUpMenu::OpenMenu();
}

void LanguageMenu::LanguageButtonOnClick(std::string language) {
  const std::optional<Language> chosen = LanguageNamed(language);
  selectedButton_ = chosen ? ButtonOf(*chosen) : nullptr;
  // Tapping the language already in use closes the menu without a question.
  if (selectedButton_ && selectedButton_ == initHighlightButton_) return CloseMenu();
  Highlight(initHighlightButton_, false);
  Highlight(selectedButton_, true);
  dialogue->SetHeader(Translate("Menu/ConfirmAction_Text"));
  dialogue->SetContent(Translate("Menu/ChangeLanguage_Text"));
  // The close button, the background and No all end in CloseDialogue, which undoes the highlight.
  const Action close = [this] { CloseDialogue(); };
  dialogue->SetClosedButtonAction(close);
  dialogue->SetBgAction(close);
  dialogue->SetNoButtonAction(close);
  dialogue->SetYesButtonAction([this, language] { ApplyLocalization(language); });
  dialogue->OpenMenu();
}

void LanguageMenu::CloseDialogue() {
  Highlight(initHighlightButton_, true);
  // When both are the same button, it must keep the highlight just restored.
  if (selectedButton_ != initHighlightButton_) Highlight(selectedButton_, false);
  dialogue->CloseMenu();
}

void LanguageMenu::ApplyLocalization(std::string language) {
  const std::optional<Language> chosen = LanguageNamed(language);
  // The preference is stored before the server is asked, so it does not wait for the answer.
  Preferences::Get().SetString(kLanguageKey, chosen ? LanguageName(*chosen) : language);
  if (!chosen) return;
  GameSparksManager::instance->SetLanguage(
      *chosen, {this, [this, chosen = *chosen](bool success) {
                  if (success) {
                    // Comes first, so the title and alias below are set with the new language
                    // already active.
                    Localization::Get().SetLanguage(chosen);
                    PlayerProfile& profile = GameSaveManager::instance->playerProfile;
                    profile.langCode = LanguageCode(chosen);
                    initLanguage_ = chosen;
                    if (languageButtonTitle) languageButtonTitle->SetTerm("Language/Language_Text");
                    // The chosen button becomes the new starting point: a later decline returns to
                    // it, and tapping it closes the menu.
                    initHighlightButton_ = ButtonOf(chosen);
                    Highlight(initHighlightButton_, true);
                    if (MainSceneMgr::instance)
                      MainSceneMgr::instance->SetPlayerAlias(profile.GetPlayerTitle());
                  }
                  // Runs on success and failure alike.
                  dialogue->CloseMenu();
                }});
}

}  // namespace gemward
