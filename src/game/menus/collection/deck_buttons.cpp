/*
 * Drives the entries of the collection's deck list and turns stored deck records into objects. A
 * press on a deck entry passes the entry and its deckId to CollectionSceneMgr, while the new-deck
 * entry switches the scene's state and opens the champion choice. Deck entries are pooled, so
 * RemoveThis hands the node back when a pool is found and destroys it otherwise.
 */
#include "game/menus/collection/deck_buttons.h"

#include "engine/assets/binder.h"
#include "engine/motion/animator.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/util/simple_object_pooling.h"
#include "game/menus/collection/champion_selection.h"
#include "game/menus/collection/collection_scene_mgr.h"
#include "game/ui/sound/ui_sound.h"

namespace gemward {
namespace {

constexpr char kPoolName[] = "DeckButtonPool";

}  // namespace

[[maybe_unused]] static const bool kDeckListButtonRegistered =
    RegisterType("DeckListButton", MakeBindable<collection::DeckButton>);

namespace collection {

void DeckButton::Describe(Binder& binder) {
  FIELDS(deckName, deckThumbnail, sampleThumbnail);
  METHOD(DeckButtonOnClick);
}

// Looks for the pool under the active scene's root; without one pooling_ stays null.
void DeckButton::Start() {
  if (const Ref<Node> pool = Scenes::Get().activeRoot().Find(kPoolName))
    pooling_ = pool->Get<SimpleObjectPooling>();
}

void DeckButton::DeckButtonOnClick() {
  PlayUiSound("newDeck");
  if (CollectionSceneMgr::instance) CollectionSceneMgr::instance->LoadDeck(this, deckId);
}

// A deck whose champion this client does not know shows no picture.
void DeckButton::UpdateDeckUI(Sprite thumbnail, const std::string& name, bool isSample) {
  deckName->SetText(name);
  deckThumbnail->sprite = std::move(thumbnail);
  // Tests the member, as thumbnail has been moved from by now.
  deckThumbnail->SetEnabled(static_cast<bool>(deckThumbnail->sprite));
  sampleThumbnail->SetActive(isSample);
}

void DeckButton::RemoveThis() {
  // An entry can be removed before its Start has run, so the pool is looked up here too.
  if (!pooling_) Start();
  if (pooling_) return pooling_->ReturnObject(node(), true);
  node().Destroy();
}

}  // namespace collection

REGISTER_TYPE(AddNewDeckBtn);

void AddNewDeckBtn::Describe(Binder& binder) {
  FIELDS(selectChamp, animator);
  METHOD(AddNewDeckOnClick);
}

void AddNewDeckBtn::AddNewDeckOnClick() {
  CollectionSceneMgr::instance->SetCollectionState(CollectionState::SelectChampion);
  PlayUiSound("newDeck");
  selectChamp->Show();
  animator->SetBool("isSelectChamp", true);
}

REGISTER_TYPE(SampleDeckData);

void SampleDeckData::Describe(Binder& binder) { FIELDS(decks); }

// Parses the records anew on each call, so callers get fresh DeckInfo objects and can't alter the
// stored JSON through them.
std::vector<DeckInfoPtr> SampleDeckData::listDeckInfo() const {
  std::vector<DeckInfoPtr> list;
  list.reserve(decks.size());
  for (const Json& deck : decks) list.push_back(std::make_shared<DeckInfo>(DeckInfo::FromJson(deck)));
  return list;
}

}  // namespace gemward
