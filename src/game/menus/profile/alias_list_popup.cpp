/*
 * Builds three lists of owned title words, lets the player centre one in each, and saves the three
 * together. Setup fills the lists and centres them on the profile's slots 1, 2 and 3; a tap on a
 * row centres that row. ComfirmOnClick reads the centred rows, sends them to the server and
 * updates the local profile once the server accepts. Show and FadeOut share fade_ and the input
 * hold, which is released when a fade ends or the popup is destroyed.
 */
#include "game/menus/profile/alias_list_popup.h"

#include <algorithm>
#include <utility>

#include "engine/assets/binder.h"
#include "engine/assets/localization.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/image.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/menus/profile/popup_parts.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/ui/controls/option_menu.h"
#include "game/ui/controls/scroll_rect_ex.h"
#include "game/ui/popups/popup_manager.h"

namespace gemward {
namespace {

constexpr float kFadeSeconds = .2f;
// In the middle of the gap above its word: half of a word's 76 and of the list's spacing of 6.
constexpr Vec3 kBreakLineAt{0, 41, 0};

}  // namespace

REGISTER_TYPE(AliasListPopup);

void AliasListPopup::Describe(Binder& binder) {
  FIELDS(mainGroup, subject1ScrollView, conjunctionScrollView, subject2ScrollView, breakLine, comfirmBtn,
         cellTemplate);
  METHOD(ComfirmOnClick);
}

Ref<AliasListPopup> AliasListPopup::Create(Node& parent) {
  return CreateStretched<AliasListPopup>(parent, kTemplate);
}

void AliasListPopup::AnimationPrepare() { mainGroup->alpha = 0; }

void AliasListPopup::Setup(Action callback) {
  callback_ = std::move(callback);
  // The views come first because DictionaryCreate puts the rows under each view's content, and
  // Center can only find a word whose row exists.
  subject1_.view = subject1ScrollView;
  conjunction_.view = conjunctionScrollView;
  subject2_.view = subject2ScrollView;
  DictionaryCreate();
  const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  Center(subject1_, profile.GetAliasID(1));
  Center(conjunction_, profile.GetAliasID(2));
  Center(subject2_, profile.GetAliasID(3));
}

// The words that the player owns and the table knows: S_0 first, then by group, then by the word.
void AliasListPopup::DictionaryCreate() {
  const GameSaveManager& save = *GameSaveManager::instance;
  const auto owned = save.playerProfile.ownedItemDict.find(ItemType::Alias);
  std::vector<const AliasData*> words;
  if (owned != save.playerProfile.ownedItemDict.end()) {
    for (const auto& [id, count] : owned->second) {
      const auto word = save.aliasKeyDict.find(id);
      if (count <= 0 || word == save.aliasKeyDict.end()) continue;
      // textDict doubles as the check for duplicates: two owned ids that lead to the same key give
      // one row.
      if (textDict.contains(word->second.key)) continue;
      textDict[word->second.key] = Translate("Alias/" + word->second.key);
      words.push_back(&word->second);
    }
  }
  // The comparison uses the translated text, so the order within a group depends on the language.
  // Each word must be in textDict before the sort, or at() throws.
  const auto order = [this](const AliasData* one, const AliasData* other) {
    const bool oneEmpty = one->key == PlayerProfile::NONE_ALIAS_KEY;
    const bool otherEmpty = other->key == PlayerProfile::NONE_ALIAS_KEY;
    if (oneEmpty != otherEmpty) return oneEmpty;
    if (one->group != other->group) return one->group < other->group;
    return textDict.at(one->key) < textDict.at(other->key);
  };
  std::ranges::stable_sort(words, order);
  for (const AliasData* word : words) {
    // The middle list takes every word, while the two subject lists take only keys that begin with
    // S, so a subject word can also stand in the middle.
    middleKeys_.push_back(word->key);
    if (word->key.starts_with('S')) subjectKeys_.push_back(word->key);
  }
  for (const std::string& key : subjectKeys_) {
    AddRow(subject1_, key);
    AddRow(subject2_, key);
  }
  for (const std::string& key : middleKeys_) {
    AddRow(conjunction_, key);
    // The line goes to the first subject word of the middle list other than the empty one, and the
    // flag keeps it there. If there is no such word, the line is neither moved nor switched on
    // here.
    if (isBreakLineSet || key == PlayerProfile::NONE_ALIAS_KEY || !key.starts_with('S')) continue;
    breakLine->node().SetParent(conjunction_.cells.at(key)->node());
    breakLine->node().SetLocalPosition(kBreakLineAt);
    breakLine->node().SetActive(true);
    isBreakLineSet = true;
  }
  comfirmBtn->onClick.Add(this, &AliasListPopup::ComfirmOnClick);
}

void AliasListPopup::AddRow(List& list, const std::string& key) {
  Node& row = Instantiate(cellTemplate, list.view->content);
  const Ref<OptionCell> cell = row.Get<OptionCell>();
  // The handler keeps the list's address, which stays valid because the lists are members of the
  // popup. The key is copied, as the reference need not outlive this call.
  List* target = &list;
  cell->Setup(textDict.at(key), 0, [this, target, key](int) { Center(*target, key); });
  list.cells[key] = cell;
}

void AliasListPopup::Center(List& list, const std::string& key) {
  const auto found = list.cells.find(key);
  // A word without a row, such as one the player does not own, leaves the list where it is.
  if (found != list.cells.end()) list.view->SetCenterObj(found->second->node());
}

std::string AliasListPopup::CenteredKey(const List& list) const {
  // Rows are matched by node identity, not by text, so two words with the same translation stay
  // distinct.
  for (const auto& [key, cell] : list.cells)
    if (cell && list.view->centerObjT && &cell->node() == list.view->centerObjT.get()) return key;
  return {};
}

void AliasListPopup::HoldInput() {
  // exchange returns the old flag, so a second call while input is held does not block again. A
  // FadeOut that interrupts Show therefore still needs just one release.
  if (std::exchange(holdsInput_, true)) return;
  Common::BlockInput();
}

void AliasListPopup::LetInputGo() {
  if (std::exchange(holdsInput_, false)) Common::UnblockInput();
}

void AliasListPopup::Show() {
  HoldInput();
  node().SetActive(true);
  isShow_ = true;
  fade_ = mainGroup->FadeTo(1, kFadeSeconds).OnComplete(this, [this] {
    mainGroup->alpha = 1;
    LetInputGo();
  });
}

void AliasListPopup::FadeOut(bool shouldDestroy) {
  HoldInput();
  // The fade in must stop first, since both fades drive the alpha of mainGroup.
  fade_.Kill();
  fade_ = FadeAway(*this, *mainGroup, kFadeSeconds, shouldDestroy, [this] {
    isShow_ = false;
    LetInputGo();
  });
}

// A list with no centred row keeps the word that the title has now.
void AliasListPopup::ComfirmOnClick() {
  const PlayerProfile& profile = GameSaveManager::instance->playerProfile;
  const auto choice = [&](const List& list, int slot) {
    std::string key = CenteredKey(list);
    return key.empty() ? profile.GetAliasID(slot) : key;
  };
  // The words are read before the request and copied into its callback, so scrolling a list in the
  // meantime cannot make the stored title differ from the one sent.
  const std::string first = choice(subject1_, 1);
  const std::string middle = choice(conjunction_, 2);
  const std::string last = choice(subject2_, 3);
  PopupManager::instance->ShowLoading();
  GameSparksManager::instance->SetPlayerAlias(
      first, middle, last, {this, [this, first, middle, last](bool ok) {
                              // The loading screen goes away on success and failure alike. After a
                              // failure the popup stays open with the profile unchanged, so the
                              // player can confirm again.
                              PopupManager::instance->DismissLoading();
                              if (!ok) return;
                              PlayerProfile& mine = GameSaveManager::instance->playerProfile;
                              mine.SetAliasID(1, first);
                              mine.SetAliasID(2, middle);
                              mine.SetAliasID(3, last);
                              // Runs after the three slots are set, so the callback can already
                              // read the new title from the profile.
                              if (callback_) callback_();
                              FadeOut(true);
                            }});
}

}  // namespace gemward
