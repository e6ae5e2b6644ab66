/*
 * Turns the enumerations of a skill into texts and some of the texts back into values. Both
 * directions share one table per enumeration, in which a text's position is its value's number:
 * TextOf indexes the table, and ValueOf searches it and turns the position found into the value.
 * The order of a table must therefore follow its enumeration. No error is reported: a number
 * beyond the table gives the empty text, and an unknown text gives the fallback.
 */
#include "game/data/cards/skill_data.h"
#include "game/data/cards/text_forms.h"

namespace gemward {
namespace {

// The targets and sides travel in moves, and cards name the shield trigger types. The rest are for logs.
constexpr std::string_view kShieldTriggerTypes[] = {"Normal", "Zero"};
// The texts differ from the enumerator names, and a match must be exact: "Hero" at position 1 is
// HeroOnly, while "HeroOnly" or "hero" is not found. Changing a text changes both what is written
// and what is accepted, so both ends of a move need the same table.
constexpr std::string_view kTargets[] = {"None",   "Hero",
                                         "Minion", "Anyone",
                                         "Self",   "All other minion except self",
                                         "Card",   "All targets except self"};
// No text may occur twice here or in kTargets, because the search stops at the first match and the
// later value could not be read back.
constexpr std::string_view kSides[] = {"None", "My side", "Enemy side", "Both side"};
// "Choose 1" and "Random 1" are fixed: the lookup sees only the method, so they stay the same
// whatever targetCount is.
constexpr std::string_view kSelectMethods[] = {"None",
                                               "Choose 1",
                                               "Random 1",
                                               "All",
                                               "Self",
                                               "Adjacent Pawn",
                                               "Adjacent Left Pawn",
                                               "Adjacent Right Pawn",
                                               "Adjacent Left Or Right Pawn",
                                               "Leftmost",
                                               "Rightmost"};
// An action's number is its position, from 0 for "Deal X damage to". The empty texts hold the
// places of actions without a text, such as 36 and 37 right after "Draw X spell"; without them the
// later texts would move to the wrong actions. X and Y are plain letters that ActionToString gives
// back as they stand, without values from actionInfo.
constexpr std::string_view kActions[] = {
    "Deal X damage to",
    "Heal X hp",
    "Blocker",
    "Return to hand",
    "Range",
    "Sleep",
    "Rush",
    "Charge",
    "Split X damage",
    "Draw X card",
    "Sustain Buff All",
    "One Off Buff",
    "Add top deck card to mana",
    "X Breaker",
    "One off skill buff",
    "Card shuffle into deck",
    "Return to deck",
    "Card shuffle to bottom of the deck",
    "Shuffle all hands into deck and draw the same amount of card",
    "Poison",
    "Assassin",
    "Immue",
    "Unblockable",
    "True Damage",
    "Curse",
    "Draw card to shield",
    "Put card into shield and take one out",
    "Put the first mana card into shield",
    "Put the first mana card into graveyard",
    "Destroy a shield",
    "Reduce hands cost by X",
    "Summon X from deck",
    "Buff hands Attack and Health",
    "Deal damage based on minion's attack",
    "Destroy",
    "Draw X spell",
    "",
    "",
    "Deal damage by the sum of minion's health and attack",
    "One off card buff",
    "Sustain card buff all",
    "Put top deck card to graveyard",
    "Put enemy top deck card to graveyard",
    "Mana-Charger",
    "Cannot Be Blocked",
    "Block other followers attack",
    "Summon from graveyard",
    "Exchange shield with card in hand",
    "Shield Trigger",
    "Return to top deck",
    "Put a follower in the battlefield into it's owner's mana zone",
    "One off buff by graveyard",
    "Put shield to graveyard",
    "Put enemy shield to graveyard",
    "One off buff by num of enemy hands",
    "Breaker by category",
    "Gain mana",
    "One off max buff",
    "Apply Light-Seal",
    "Swap health and attack",
    "Split Light-Seal by follower on battlefield",
    "Return shield to hand",
    "Break enemy shield",
    "Apply Light-Seal then draw card",
    "Summon Specific Followers",
    "Open Mana Zone",
    "Apply X Insight",
    "Draw X specific cards by the chosen followers in the battlefield",
    "Summon X copy of a chosen follower with specific stats",
    "Remove mana",
    "Draw specific card by category",
    "Draw as many as enemy",
    "Draw by the number of damaged/non-damaged friendly/enemy/all followers",
    "One off buff a target then attack",
    "Sustain skill buff",
    "Break my shield",
    "Choose a player then break a shield of that player",
    "Split X target with each time Y damage",
    "Spend all mana then deal as much damage to a target",
    "Put graveyard card to deck by category",
    "Put graveyard card to shield by category",
    "Put graveyard card to mana by category",
    "One off card set stats",
    "Put graveyard to hand by category",
    "Break shield then deal as much damage as the shield cost",
    "Summon X from mana zone",
    "Remove enemy mana",
    "Put a copy of a card in deck to hand by category",
    "Deal X damage to a pawn then the excess damage to champion",
    "One off buff by manazone",
    "Enemy summon X from deck",
    "Put a copy of a card in deck to hand",
    "Draw card to shield by category",
    "Apply Light-Seal by health and attack",
    "Put a specific copy to hand",
    "Spend all mana then one off exact buff",
    "Put hand copy to hand",
    "Put all graveyard card to deck by category",
    "Fully heal",
    "Put a random specific copy to hand",
    "Enemy draw x card",
    "Heal by health and attack",
    "Put pawn to the owner's shield",
    "Turn into specific follower",
    "Put battlefield copy to hand",
    "Put pawn to my shield",
    "Put pawn to enemy shield",
    "Deal X damage to, then draw per kill",
    "Can attack again",
    "Put graveyard copy to hand",
    "Put graveyard copy to hand by category",
    "Put shield copy to hand",
    "Put shield copy to hand by category",
    "Recharge mana",
    "",
    "Split Light-Seal by category in hand",
    "Put mana zone copy to hand by category",
    "Summon copy of multiple followrs with specific stats",
    "Summon specific followers by category amount in graveyard",
    "Summon X from enemy's mana zone",
    "Turn into follower from mana zone by category",
    "Split X damage by the category amount in mana zone",
    "Deal damage by the amount in mana zone by category",
    "Summon specific followers by the difference of amount of followers in battlefield",
    "Put deck or hand copy to hand",
    "Summon X from hand",
    "Random attack",
    "Deal damage by the amount in hand by category",
    "Split X damage by the sum of minion's health and attack",
    "Gut",
    "One off multiply x buff",
    "One off card multiply x buff",
    "One off set stats",
    "Spend all mana",
    "Put graveyard card to top deck by category",
    "Return to one side deck",
    "Heal by the category amount in mana zone",
    "Apply stealth",
    "Revive with +/-atk and +/- health",
    "Return mana card to hand by category",
    "Remove Status",
    "Put graveyard card to enemy deck by category",
    "Put enemy graveyard to my hand by category",
    "One Off Absorb",
    "One off buff by num of hands"};
// None is 0 in Relation and so has a text here, unlike the None of the enumerations below, which
// is -1.
constexpr std::string_view kRelations[] = {"None", "AND", "OR"};
// ConditionType::Custom is 2, past the end of this table, and gives the empty text. So does None:
// as a size_t, -1 becomes the largest number and fails the bounds test in TextOf. That holds for
// None in the four tables that follow as well.
constexpr std::string_view kConditionTypes[] = {"Compare with given number", "Compare with enemy's param"};
constexpr std::string_view kCompareItems[] = {
    "Deck card", "Hand card", "Max mana count", "Hero health",     "Shield",
    "ManaZone",  "Graveyard", "Board",          "Minion on board", "Current mana count"};
constexpr std::string_view kItemOrigins[] = {"Mine", "Enemy's", "Both players'"};
constexpr std::string_view kCompareParams[] = {
    "Total count",        "Race count",    "Nature count", "Cost count",
    "Type count",         "Minion attack", "Minion hp",    "Minion cost",
    "Highest attack",     "Lowest attack", "Highest hp",   "Lowest hp",
    "Highest cost",       "Lowest cost",   "Status count", "Different nature count",
    "Skill keyword count"};
// Fits CompareOperation, not CategoryOperation, which is numbered differently: its 0 is EqualTo,
// which this table would call "Larger than".
constexpr std::string_view kCompareOperations[] = {"Larger than", "Smaller than", "Equal to",
                                                   "Larger or equal to", "Smaller or equal to"};
// Stops the build when an action is added without a text, or when a missing comma joins two texts
// into one. It compares counts only, so swapped texts pass. The other tables have no such check: a
// value added to one of their enumerations needs its text put at the same position by hand.
static_assert(std::size(kActions) == static_cast<size_t>(SkillAction::Count));

}  // namespace

std::string SkillData::TargetMethodToString(Target target) { return TextOf(target, kTargets); }
std::string SkillData::SideToString(Side side) { return TextOf(side, kSides); }
std::string SkillData::SelectMethodToString(SelectMethod method) { return TextOf(method, kSelectMethods); }
std::string SkillData::ActionToString(Action action) { return TextOf(action, kActions); }
std::string SkillData::SkillConditionsRelationToString(Relation relation) {
  return TextOf(relation, kRelations);
}
std::string SkillData::ConditionTypeToString(ConditionType type) { return TextOf(type, kConditionTypes); }
std::string SkillData::CompareItemToString(CompareItem item) { return TextOf(item, kCompareItems); }
std::string SkillData::ItemOriginToString(ItemOrigin origin) { return TextOf(origin, kItemOrigins); }
std::string SkillData::CompareParamToString(CompareParam param) { return TextOf(param, kCompareParams); }
std::string SkillData::CompareOperationToString(CompareOperation operation) {
  return TextOf(operation, kCompareOperations);
}

// None can mean the text "None", an empty text or one that matched nothing; the caller can't tell
// which.
SkillData::Target SkillData::StringToTargetMethod(std::string_view text) {
  return ValueOf(text, kTargets, Target::None);
}

// "Enemy side" is at position 2 and gives Side::Enemy, whereas "Enemy" alone gives None.
SkillData::Side SkillData::StringToSide(std::string_view text) { return ValueOf(text, kSides, Side::None); }

// Only the exact text "Zero" gives Zero; "zero" or an empty text gives Normal.
SkillData::ShieldTriggerType SkillData::StringToShieldTriggerType(std::string_view text) {
  return ValueOf(text, kShieldTriggerTypes, ShieldTriggerType::Normal);
}

}  // namespace gemward
