/*
 * Lays out a row of pawns centred on its node, optionally with one slot held open for a dragged
 * card. Inserting, closing up and moving the gap all end in MovePawns, which works out each pawn's
 * place from its child index and slides it there.
 */
#include "game/board/pawn_row.h"

#include "engine/assets/binder.h"
#include "game/board/pawn.h"
#include "game/data/config/game_config_data.h"

namespace gemward {

REGISTER_TYPE(PawnRow);

void PawnRow::Describe(Binder& binder) { OPTIONAL_FIELDS(placeholder_); }

std::vector<Ref<Pawn>> PawnRow::pawns() const {
  std::vector<Ref<Pawn>> found;
  found.reserve(count());
  for (int slot = 0; slot < count(); ++slot) found.push_back(node().child(slot).Get<Pawn>());
  return found;
}

void PawnRow::Insert(Node& pawn, int slot) {
  gap_.reset();
  pawn.SetParent(node());
  pawn.SetSiblingIndex(slot);
  pawn.SetLocalPosition(PlaceOf(pawn.siblingIndex()));
  MovePawns();
}

void PawnRow::CloseUp() {
  // Compares with the count at the last layout, so calling this when no pawn has left does not
  // restart the slide.
  if (count() != arrangedCount_) MovePawns();
}

void PawnRow::DragGapTo(float x) {
  // Measures in cells from the first slot of a row with one extra place. With 3 pawns, an x 1.4
  // cells from that slot rounds to slot 1; anything beyond the ends is clamped to 0 or 3.
  const float cells = (x - SlotPosition(0, count() + 1).x) / GameConfigData::Get().boardCellWidth;
  const int slot = std::clamp(static_cast<int>(std::lround(cells)), 0, count());
  if (slot == gap_) return;
  gap_ = slot;
  MovePawns();
}

void PawnRow::CloseGap() {
  if (!gap_) return;
  gap_.reset();
  MovePawns();
}

Vec3 PawnRow::SlotOffset(int slot, int slots) {
  // Centres the row: 3 slots lie at -1, 0 and 1 cell widths, and 4 at -1.5, -0.5, 0.5 and 1.5.
  return {GameConfigData::Get().boardCellWidth * static_cast<float>(2 * slot - (slots - 1)) / 2, 0, 0};
}

Vec3 PawnRow::PlaceOf(int pawnIndex) const {
  if (!gap_) return SlotOffset(pawnIndex, count());
  // Pawns from the gap onwards shift by one: with 3 pawns and the gap at 1, they take slots 0, 2
  // and 3 of 4.
  return SlotOffset(pawnIndex < *gap_ ? pawnIndex : pawnIndex + 1, count() + 1);
}

void PawnRow::MovePawns() {
  arrangedCount_ = count();
  // Pawns may have left since the gap was opened, so it is pulled back to the end of the row.
  if (gap_) gap_ = std::min(*gap_, count());
  if (placeholder_) {
    placeholder_->SetActive(gap_.has_value());
    if (gap_) placeholder_->SetPosition(SlotPosition(*gap_, count() + 1));
  }

  struct Move {
    Ref<Node> pawn;
    Vec3 from;
    Vec3 to;
  };
  std::vector<Move> moves;
  moves.reserve(count());
  for (int i = 0; i < count(); ++i)
    moves.push_back({node().child(i), node().child(i).localPosition(), PlaceOf(i)});
  const auto slide = [this, moves](float progress) {
    for (const Move& move : moves) {
      // A pawn can be destroyed or move to another parent during the slide, and must then be left
      // alone.
      if (move.pawn && move.pawn->IsInside(node())) {
        move.pawn->SetLocalPosition(LerpUnclamped(move.from, move.to, progress));
      }
    }
  };
  const GameConfigData& config = GameConfigData::Get();
  // The old slide would keep writing its own positions. The new one starts from wherever the pawns
  // are now, so an interrupted slide carries on without a jump.
  slide_.Kill();
  slide_ = Tween::Run(this, config.updatePawnPosDuration, slide).Ease(config.easeUpdatePawnPosMultiply);
}

}  // namespace gemward
