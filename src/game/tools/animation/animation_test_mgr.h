#pragma once

#include "engine/assets/asset_types.h"
#include "engine/motion/ease.h"
#include "engine/scene/component.h"
#include "game/data/cards/card_data.h"

namespace gemward {

class Animator;
class PawnFace;
class TargetingLine;
class Text;

// A pawn of the animation scene: the battle's pawn to look at, with numbers of its own. Its hits and its
// death touch nothing but itself, since there is no match around it.
class TestPawn : public Component {
 public:
  void Describe(Binder& binder) override;

  void InitUI(CardDataPtr card, bool mine, int evolveCounter, int actionPoints, int insightValue,
              int deathCount);
  bool isMine() const { return isMine_; }
  int health() const { return health_; }
  int GetBoundedAtk() const { return std::max(attack_, 0); }
  bool GetIsRangeAttack() const;
  void UseActionPoint() { actionPoints_ = std::max(actionPoints_ - 1, 0); }
  void ReceiveDamage(int value, bool playVfx, const std::string& onHitVFXName = {});
  bool CheckIsDead() const { return health_ <= 0; }
  void DetachFromBoard();
  // Also destroys the pawn's object when asked.
  void Dead(bool destroy);
  void RemoveWithoutSkillTrigger() { node().Destroy(); }
  Animator& pawnAnimator() const { return *pawnAnimator_; }
  int hitsTaken() const { return hitsTaken_; }

 private:
  void ShowNumbers();

  Ref<Animator> pawnAnimator_;
  Ref<Animator> hitAnimator_;
  Ref<PawnFace> face_;
  Ref<Text> atkText_;
  Ref<Text> healthText_;
  Template damageNumber_;
  CardDataPtr cardData_;
  bool isMine_ = true;
  int attack_ = 0;
  int health_ = 0;
  int actionPoints_ = 0;
  int hitsTaken_ = 0;
};

// Pawns of one card in two rows, to try the battle's attack flight without a match: drag from a pawn to a
// pawn of the other row, and it flies, hits and comes back, and the dead fall.
class AnimationTestMgr : public Component {
 public:
  void Describe(Binder& binder) override;

  void PlacePawn();
  void PlaceEnemyPawn();
  void RemoveAllMyPawn();
  void RemoveAllEnemyPawn();

  // Ignored while an attack is under way, and for a position that its row lacks.
  void PawnAttack(int attackerIndex, int targetIndex, bool isAtkerMine);
  bool isAttacking() const { return isAttacking_; }
  Node& row(bool mine) const { return mine ? *myPawns_ : *enemyPawns_; }
  // What the scene sets: the card of every pawn, whether attacks hurt, and the flight.
  std::string pawnCardId;
  bool shouldDealDamage = true;
  Curve flyTowardTargetCurve;
  Curve flyBackCurve;
  float attackDuration = 0.1f;
  float returnDuration = 0.3f;

 private:
  void Update() override;
  void Place(bool mine);
  void UpdatePawnTargetPos(bool isEnemy);
  void MovePawns(bool isEnemy);
  Routine PawnAtkAnim();
  void DealDamage();
  void CheckHasPawnDied();
  void OnPress();
  void OnDrag(Vec2 pointer);
  void OnRelease();
  Ref<TestPawn> PawnHit() const;

  Template pawnTemplate_;
  Ref<Node> myPawns_;
  Ref<Node> enemyPawns_;
  float cardWidth_ = 1.6f;
  Ref<TargetingLine> targetingLine_;

  int myPawnCount_ = 0;
  int enemyPawnCount_ = 0;
  std::vector<Vec3> pawnsNewPos_;
  std::vector<Vec3> enemyPawnsNewPos_;
  bool isDraggingPawn_ = false;
  Ref<TestPawn> animSelectedPawn_;
  Ref<TestPawn> animTargetPawn_;
  Vec3 selectedPawnPos_{0};
  Vec3 targetPawnPos_{0};
  bool isAttacking_ = false;
  bool forward_ = false;
  float t_ = 0;
  Ref<Node> rayHitObj_;
  Ref<TestPawn> selectedPawn_;
  int selectedPawnIndex_ = -1;
  int targetPawnIndex_ = -1;
  bool isMouseLeftPress_ = false;
  float tapStartTime_ = 0;
  Vec2 prevTouchPos_{0};
};

}  // namespace gemward
