/*
 * Binds the data of an offline match, and writes a scripted player out as one line of text. The
 * room owns the two players' data, and the computer's player is bound among the plain fields while
 * the local player's is optional.
 */
#include "game/ai/single_play_room_data.h"

#include "engine/assets/binder.h"

namespace gemward {

REGISTER_TYPE(PresetPlayerData);
REGISTER_TYPE(SinglePlayRoomData);

void PresetPlayerData::Describe(Binder& binder) {
  FIELDS(playerInGameID, playerTier, playerDivision, playerName, useLocalizationText, playerTitle, championId,
         cardBackId, blockShuffleDeck, overrideShieldCount, presetShieldIdList, skipChangeStartingHand,
         overrideHandCount, presetHandCardIdList, deckCardIdList);
}

// A localized name falls back to the raw playerName when the lookup finds no entry. Tier 3 and
// division 2 come out as "TIER:3;DIV:2;".
std::string PresetPlayerData::OutputString() const {
  const std::string name =
      useLocalizationText ? Localization::Get().Find(playerName).value_or(playerName) : playerName;
  return fmt::format("ID:{};TIER:{};DIV:{};NAME:{};TITLE:{};CARDBACK:{};", playerInGameID, playerTier,
                     playerDivision, name, playerTitle, cardBackId);
}

void SinglePlayRoomData::Describe(Binder& binder) {
  FIELDS(playerInitHp, opponentPlayerData, opponentPlayerInitHp, whoPlayFirst);
  OPTIONAL_FIELDS(myPlayerData);
}

Ref<OpponentController> SinglePlayRoomData::CreateController(Node&) const { return nullptr; }

}  // namespace gemward
