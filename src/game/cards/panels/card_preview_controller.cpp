/*
 * Passes preview requests to two reused panels, one in a fixed place and one beside a hand card,
 * and makes a panel of its own for each notice of a used skill. A hand preview is filled first and
 * placed afterwards, because its position depends on its size. Notices share a list that gives
 * them their slots, and a routine for each takes it off the list before it leaves.
 */
#include "game/cards/panels/card_preview_controller.h"

#include "engine/assets/binder.h"
#include "engine/scene/camera.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "game/board/pawn.h"
#include "game/cards/panels/card_preview_gui.h"

namespace gemward {
namespace {

constexpr float kNoticeEnterSeconds = 0.3f;
// Counted from the notice's creation, so the 0.3 seconds of entering are part of these 2.
constexpr float kNoticeStaySeconds = 2;
constexpr float kNoticeLeaveSeconds = 0.5f;

}  // namespace

REGISTER_TYPE(CardPreviewController);

void CardPreviewController::Describe(Binder& binder) {
  FIELDS(staticPreview_, handPreview_, handPreviewOffset_, skillPreviewContainer_, previewPrefab_,
         noticeGap_);
}

void CardPreviewController::PanelShowCardPreview(CardDataPtr data, int cardInsightVal) {
  staticPreview_->ShowCardPreview(std::move(data), true, true, cardInsightVal, true);
}

void CardPreviewController::ShowTokenPreview(const Pawn& pawn) {
  staticPreview_->ShowCardPreview(pawn.GetCardData(), true, pawn.isMine, pawn.GetInsightVal(), true);
}

void CardPreviewController::ShowChampSkillPreview(const ChampionData& data, bool isMine) {
  staticPreview_->ShowChampSkillPreview(data, isMine);
}

void CardPreviewController::ShowHandPreview(CardDataPtr data, Vec3 cardPosition, int cardInsightVal,
                                            bool showFlag) {
  handPreview_->ShowCardPreview(std::move(data), true, true, cardInsightVal, showFlag);
  Node& panel = handPreview_->node();
  const Node& screen = *panel.parent();
  // Beside the card on the side of the middle, so that a card on the left leaves the mana zone in sight:
  // there the panel's near edge goes where its far edge would go on the other side.
  const bool isMirrored = cardPosition.x < 0;
  Vec3 offset = handPreviewOffset_;
  if (isMirrored) offset.x = -offset.x;
  Vec2 wanted = Canvas::ScreenToLocal(screen, Camera::WorldToScreen(cardPosition + offset));
  if (isMirrored) wanted.x += panel.rect().max.x - panel.rect().min.x;
  // The positions that keep the panel on the screen: a screen from -960 to 960 and a panel from
  // -200 to 200 give -760 to 760. For a panel larger than the screen the upper bound wins.
  const Vec2 lowest = screen.rect().min - panel.rect().min, highest = screen.rect().max - panel.rect().max;
  panel.SetLocalPosition(Vec3(glm::min(glm::max(wanted, lowest), highest), 0));
}

void CardPreviewController::HideHandCardPreview() {
  staticPreview_->HideCardPreview();
  handPreview_->HideCardPreview();
}

// The newest is at the top, and pushes the others down.
void CardPreviewController::ShowUseSkillNotice(CardDataPtr data, bool isMine, int insightVal) {
  Node& notice = Instantiate(previewPrefab_, skillPreviewContainer_);
  notice.Get<CardPreviewGUI>()->ShowCardPreview(std::move(data), false, isMine, insightVal, true);
  // It starts one height above the top slot and slides down. The height is read after the filling,
  // which lays the panel out.
  notice.anchoredPosition.y = notice.size().y;
  skillPreviewList_.emplace(skillPreviewList_.begin(), notice);

  float top = 0;
  for (const Ref<Node>& shown : skillPreviewList_) {
    // An earlier move may still be running towards the old slot.
    shown->KillTweens();
    shown->AnchoredMoveTo({0, top}, kNoticeEnterSeconds);
    // With a height of 100, a scale of 1 and a gap of 10, the slots are 0, -110 and -220.
    top -= shown->size().y * shown->localScale.y + noticeGap_;
  }
  StartRoutine(AddSkillNotice(notice));
}

Routine CardPreviewController::AddSkillNotice(Ref<Node> notice) {
  co_await Seconds(kNoticeStaySeconds);
  // Off the list first, so that a newer notice does not move it while it leaves. The others keep
  // their slots, as the oldest is at the bottom.
  std::erase(skillPreviewList_, notice);
  notice->AnchoredMoveTo({notice->size().x, notice->anchoredPosition.y}, kNoticeLeaveSeconds)
      .Ease(Ease::InQuad);
  co_await notice->Get<CanvasGroup>()->FadeTo(0, kNoticeLeaveSeconds);
  notice->Destroy();
}

}  // namespace gemward
