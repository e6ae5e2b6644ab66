/*
 * Keeps, for each side, the pawns that give auras, and hands the standing ones to a pawn that
 * arrives or changes its card. Sources of statuses and of card statuses are listed apart, and
 * GiveAurasTo reads only the former.
 */
#include "game/board/board.h"
#include "game/board/look/pawn_face.h"
#include "game/board/pawn.h"
#include "game/skills/skill_manager.h"

namespace gemward {
namespace {

// Takes the first match in the card's skill order, or null when there is none.
SkillDataPtr FirstAuraSkillOf(const CardData& card) {
  for (const SkillDataPtr& skill : card.skillList) {
    if (skill->action == SkillAction::SustainBuffAll || skill->action == SkillAction::SustainSkillBuffAll)
      return skill;
  }
  return nullptr;
}

}  // namespace

void Board::AddSourceOfStatus(const StatusSourceContent& source) {
  auto& sources = sourceOfStatus_[source.pawn->side()];
  // Sources are compared by pawn alone, so a second entry for a listed pawn is dropped and the
  // first content stays.
  if (std::ranges::count(sources, source.pawn, &StatusSourceContent::pawn) == 0) sources.push_back(source);
  source.pawn->face().ShowAura(true);
}

void Board::RemoveSourceOfStatus(Pawn& pawn) {
  std::erase_if(sourceOfStatus_[pawn.side()],
                [&pawn](const StatusSourceContent& source) { return source.pawn.get() == &pawn; });
  pawn.face().ShowAura(false);
}

void Board::AddSourceOfCardStatus(Pawn& pawn) {
  Pawns& sources = sourceOfCardStatus_[pawn.side()];
  if (std::ranges::count(sources, Ref<Pawn>(pawn)) == 0) sources.emplace_back(pawn);
  pawn.face().ShowAura(true);
}

void Board::RemoveSourceOfCardStatus(Pawn& pawn) {
  std::erase(sourceOfCardStatus_[pawn.side()], Ref<Pawn>(pawn));
  pawn.face().ShowAura(false);
}

// One aura can decide whether the next one's condition is met, so the order must not depend on the client.
void Board::GiveAurasTo(Pawn& pawn) {
  for (const Side owner : {pawn.side(), Other(pawn.side())}) {
    for (const StatusSourceContent& source : sourceOfStatus_[owner]) {
      Pawn& giver = *source.pawn;
      const SkillDataPtr skill = FirstAuraSkillOf(*giver.GetCardData());
      if (!skill || skill->target != SkillData::Target::AllMinionExceptSelfMinion ||
          !Reaches(skill->side, owner, pawn.side()) ||
          !SkillManager::IsTargetConditionFullfill(*skill, pawn.node())) {
        continue;
      }
      // The pawn gets its own copy, so later changes to it do not touch the giver's content.
      const StatusPtr copy = giver.buffContent ? giver.buffContent->GetACopy() : nullptr;
      if (!copy) continue;
      // The source marks the status as an aura's: Creature::SetStats adds such buffs back on top
      // of new base stats, and RemoveStatsBuff spares them.
      copy->source = giver.node();
      copy->sourceId = giver.buffContent->sourceId;
      // The link is kept at both ends: the giver lists the pawn here, and the copy names the
      // giver.
      giver.buffTargetList.emplace_back(pawn.node());
      pawn.AddStatus(copy);
    }
  }
}

}  // namespace gemward
