#pragma once

#include "engine/assets/asset_types.h"
#include "engine/assets/localization.h"
#include "game/ui/popups/pop_up_menu.h"

namespace gemward {

class Image;
class Text;
class YesNoPopupMenu;

// Chooses the language of the game, after a question. The choice is stored, and the backend is told.
class LanguageMenu : public PopUpMenu {
 public:
  void Describe(Binder& binder) override;

  void OpenMenu() override;
  void LanguageButtonOnClick(std::string language);
  void ApplyLocalization(std::string language);
  void CloseDialogue();

 private:
  void Start() override;
  Ref<Image> ButtonOf(Language language) const;
  void Highlight(const Ref<Image>& button, bool isOn) const;

  Ref<YesNoPopupMenu> dialogue;
  Sprite buttonSprite;
  Sprite buttonOnSprite;
  // In the order of the languages.
  std::vector<Ref<Image>> languageButtonList;
  Ref<Text> languageButtonTitle;

  Language initLanguage_ = Language::English;
  Ref<Image> initHighlightButton_;
  Ref<Image> selectedButton_;
};

}  // namespace gemward
