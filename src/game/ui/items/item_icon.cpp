/*
 * Chooses the picture for an item and shows it in one of three images: plain, rounded or framed.
 * Setup picks the image by item type and takes the sprite from GetItemSprite, which reads the
 * shared resource tables and can also be called without an icon.
 */
#include "game/ui/items/item_icon.h"

#include "engine/assets/assets.h"
#include "engine/assets/binder.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "game/data/bundles/bundle_resources_manager.h"

namespace gemward {
namespace {

Sprite EmoteSprite(const BundleResourcesManager& tables, int id) {
  // Without its table an emote is treated like one that is not listed, and GetItemSprite falls
  // back.
  if (!tables.emoteListData) return nullptr;
  const auto& emotes = tables.emoteListData->emoteDict;
  // The keys are names, so id 7 is looked up as "emote_7".
  const auto found = emotes.find(fmt::format("emote_{}", id));
  return found == emotes.end() ? nullptr : found->second;
}

}  // namespace

REGISTER_TYPE(ItemIcon);

void ItemIcon::Describe(Binder& binder) {
  FIELDS(icon, quantityLabel, rounded, roundedImage, framed, framedImage, darkTint);
}

Ref<ItemIcon> ItemIcon::Create(Ref<Node> parent) {
  return Instantiate<ItemIcon>(Assets::Get().builtIn().LoadTemplate("ItemIcon"), std::move(parent));
}

Sprite ItemIcon::GetItemSprite(ItemType type, int itemId) {
  const BundleResourcesManager& tables = *BundleResourcesManager::instance;
  switch (type) {
    case ItemType::Diamond:
    case ItemType::Gold:
    case ItemType::Dust:
    case ItemType::Alias:
    // These types have one picture each, so the item id is ignored.
    case ItemType::SilverCoin: return tables.GetIconByItem(type, 0);
    case ItemType::Ticket:
    case ItemType::Card:
    case ItemType::CardBack:
    case ItemType::Box: return tables.GetIconByItem(type, itemId);
    case ItemType::Icon:
    case ItemType::HomeSpine:
      // This returns directly: without the table the result is empty, not the fallback below.
      return tables.profileIconData ? tables.profileIconData->IconOf(itemId) : nullptr;
    default: break;
  }
  const Sprite emote = type == ItemType::Emoji ? EmoteSprite(tables, itemId) : nullptr;
  // Types not handled above end here, as does an emote without a picture, and get icon 0.
  return emote ? emote : tables.GetIconByItem(ItemType::Icon, 0);
}

void ItemIcon::Setup(ItemType type, int count, int itemId) {
  const bool isFramed = type == ItemType::CardBack || type == ItemType::HomeSpine;
  const bool isRounded = type == ItemType::Icon;
  // All three nodes are set each time, so exactly one shows even when the icon is used again for
  // another type.
  framed->SetActive(isFramed);
  rounded->SetActive(isRounded);
  icon->node().SetActive(!isFramed && !isRounded);
  (isFramed ? framedImage : isRounded ? roundedImage : icon)->sprite = GetItemSprite(type, itemId);
  quantityLabel->SetNumber(count);
}

void ItemIcon::Blacken(bool dark) {
  // All three are tinted, shown or not, so Blacken may come before or after Setup.
  icon->color = roundedImage->color = framedImage->color = dark ? darkTint : kWhite;
}

}  // namespace gemward
