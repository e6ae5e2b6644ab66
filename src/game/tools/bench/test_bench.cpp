/*
 * Runs a set of small bench components, each keeping its state in its own fields. The effects
 * preview turns clicks and keys into steps of one index and spawns the effect at that index. The
 * arrow viewer builds its lines once at start, while the missile test runs as routines spread over
 * many frames. The hand buttons funnel into a few private methods that take a side and check the
 * scene first. The frame rate box writes to the shared Screen settings, and the remaining
 * components log a click, toggle a node or fill a pawn.
 */
#include "game/tools/bench/test_bench.h"

#include <charconv>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/random.h"
#include "engine/motion/animator.h"
#include "engine/scene/box_collider.h"
#include "engine/scene/camera.h"
#include "engine/widgets/input_field.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/text.h"
#include "game/cards/face/card_for_ui.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/util/path_data.h"
#include "game/tools/animation/animation_test_mgr.h"
#include "game/tools/tool_launch.h"

namespace gemward {

REGISTER_TYPE(GameManager);
REGISTER_TYPE(DebugArrows);
REGISTER_TYPE(BezierTest);
REGISTER_TYPE(HandsDebug);
REGISTER_TYPE(TargetFrameTesting);
REGISTER_TYPE(TestInput);
REGISTER_TYPE(DebugSetActive);
REGISTER_TYPE(ForceUpdatePawnCardData);

namespace {

constexpr float kMissileSpread = 5;
constexpr float kMissileStep = 0.1f;
constexpr float kFitSeconds = 0.25f;

// Accepts the text only if the number uses up all of it: "60" gives 60, while "60fps", " 60",
// "+60" and the empty string give nothing. A number too large for an int also gives nothing,
// because from_chars then reports an error. "-5" does parse, so callers check the range
// themselves.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void GameManager::Describe(Binder& binder) { FIELDS(text_fx_name_, fx_templates_, leftArrow_, rightArrow_); }

void GameManager::Start() { ShowCaption(); }

// The caption counts from one while the index counts from zero, so index 0 shows as "[1]" and the
// effect's name. With no effects it leaves the text alone, since there is no entry to read.
void GameManager::ShowCaption() {
  if (fx_templates_.empty()) return;
  text_fx_name_->SetText(fmt::format("[{}] {}", index_fx_ + 1, fx_templates_[index_fx_]->name()));
}

void GameManager::Step(int by) {
  const int count = static_cast<int>(fx_templates_.size());
  if (count == 0) return;
  // The remainder of a negative number is negative in C++, so count is added before the second
  // remainder. With 5 effects, stepping by -1 from 0 gives -1, then 4, then 4; stepping by 1 from
  // 4 gives 0.
  index_fx_ = ((index_fx_ + by) % count + count) % count;
  ShowCaption();
}

// Does nothing for a null target or one without an Animator, so an arrow that isn't animated still
// steps the effects.
void GameManager::SendGo(Ref<Node> target) {
  if (const Ref<Animator> animator = target ? target->Get<Animator>() : nullptr) animator->SetTrigger("Go");
}

void GameManager::Play(Vec3 where) {
  if (!fx_templates_.empty()) Instantiate(fx_templates_[index_fx_], where, node());
}

// Clicks, arrow keys and typed characters are handled one after another, so several of them in one
// frame each take effect. World objects are told apart by node name; renaming one in the scene
// disconnects it from its branch here.
void GameManager::Update() {
  const Input& input = Input::Get();
  // A press over a widget is left to that widget and casts no ray into the world.
  if (input.pressed() && !Pointer::NodeAt(input.pointer())) {
    const Ray ray = Camera::ScreenPointToRay(input.pointer());
    if (const auto hit = Raycast(ray)) {
      const std::string& name = hit->node->name;
      if (name == "BG") {
        Play(Vec3(hit->point.x, hit->point.y, 0));
      } else if (name == "UI-arrow-right") {
        SendGo(hit->node);
        Step(1);
      } else if (name == "UI-arrow-left") {
        SendGo(hit->node);
        Step(-1);
      } else if (name == "Instructions") {
        hit->node->Destroy();
      }
    }
  }
  if (input.arrowPressed(Input::Arrow::Left)) {
    SendGo(leftArrow_);
    Step(-1);
  }
  if (input.arrowPressed(Input::Arrow::Right)) {
    SendGo(rightArrow_);
    Step(1);
  }
  for (const char key : input.typed()) {
    if (key == 'z') {
      SendGo(leftArrow_);
      Step(-1);
    } else if (key == 'x') {
      SendGo(rightArrow_);
      Step(1);
    } else if (key == ' ') {
      Play(Vec3(0));
    }
  }
}

// The shaft comes first in the result, followed by the four head lines, which all start at the
// tip.
std::vector<DrawGizmosArrow::Line> DrawGizmosArrow::ForDebug(Vec3 pos, Vec3 direction, float arrowHeadLength,
                                                             float arrowHeadAngle) {
  std::vector<Line> lines = {{pos, pos + direction}};
  // A zero vector can't be normalized, so an arrow without a length is returned as its shaft
  // alone.
  if (glm::length(direction) == 0) return lines;
  const Vec3 tip = pos + direction;
  // The rotation that turns the forward axis to the arrow's direction.
  const glm::quat look = glm::rotation(Vec3(0, 0, 1), glm::normalize(direction));
  // Each entry swings the forward axis almost right round, so that the head lines run back from
  // the tip. With the default of 20, the turns are 200 and 160 degrees about y and the same about
  // x, each 20 degrees off the shaft.
  const float angles[][3] = {{0, 180 + arrowHeadAngle, 0},
                             {0, 180 - arrowHeadAngle, 0},
                             {180 + arrowHeadAngle, 0, 0},
                             {180 - arrowHeadAngle, 0, 0}};
  for (const auto& euler : angles) {
    const glm::quat turn(glm::radians(Vec3(euler[0], euler[1], euler[2])));
    lines.push_back({tip, tip + look * turn * Vec3(0, 0, 1) * arrowHeadLength});
  }
  return lines;
}

void DebugArrows::Describe(Binder& binder) { FIELDS(lineTemplate_, arrows_); }

void DebugArrows::Start() {
  // Entries are read in pairs, 0 with 1, then 2 with 3; the bound i + 1 skips a last entry that
  // has no partner, and copes with an empty list.
  for (size_t i = 0; i + 1 < arrows_.size(); i += 2) {
    for (const auto& [from, to] : DrawGizmosArrow::ForDebug(arrows_[i], arrows_[i + 1])) {
      // A line on the screen's plane, as long as it shows from the camera.
      const Vec2 flat(to.x - from.x, to.y - from.y);
      // The line is placed by its midpoint, stretched along x and turned about z, which fits a
      // template one unit long that lies along x around its origin. A flat offset of (3, 4) gives
      // a scale of 5 and an angle of about 53 degrees.
      Node& line = Instantiate(lineTemplate_, node());
      line.SetLocalPosition((from + to) / 2.f);
      line.localScale.x = glm::length(flat);
      line.SetEulerAngles(Vec3(0, 0, glm::degrees(std::atan2(flat.y, flat.x))));
    }
  }
}

void BezierTest::Describe(Binder& binder) {
  FIELDS(startObj_, controlObj_, endObj_, muzzleTemplate_, missleTemplate_, explosionTemplate_);
  OPTIONAL_FIELDS(upVector_, speed_, amount_);
  METHOD(OnClick);
}

void BezierTest::OnClick() { StartRoutine(MultiMissle(speed_, amount_)); }

// Launches one missile, waits for the duration, then launches the next, without waiting for the
// flight itself to finish. The speed_ passed in by OnClick is therefore a time in seconds: a
// larger value means slower missiles and longer gaps.
Routine BezierTest::MultiMissle(float duration, int amount) {
  for (int i = 0; i < amount; ++i) {
    const Vec3 anchor = controlObj_->position();
    // Only x is random, which gives each curve its own sideways bend; y and z follow the control
    // object, read anew for each missile so that it can be moved during a volley.
    const Vec3 control(Random::Cosmetic().Between(-kMissileSpread, kMissileSpread), anchor.y, anchor.z - 5);
    std::vector<Vec3> points = BezierCurve::GetQuadraticBezierCurvePoints(startObj_->position(), control,
                                                                          endObj_->position(), kMissileStep);
    Node& missile = Instantiate(missleTemplate_, points.front(), node());
    ++launched_;
    StartRoutine(MissleAnimation(missile, std::move(points), duration));
    co_await Seconds(duration);
  }
}

// The points are taken by value because the routine outlives the caller's loop pass, and a
// reference would dangle after the first wait.
Routine BezierTest::MissleAnimation(Ref<Node> missile, std::vector<Vec3> points, float duration) {
  // The duration is shared out by points: 0.3 seconds over 10 points gives 0.03 per leg.
  const float stepSeconds = duration / static_cast<float>(points.size());
  missile->SetPosition(points.front());
  // The sampled curve may stop short of the target, so its last point is pinned to the target's
  // position at launch.
  points.back() = endObj_->position();
  if (muzzleTemplate_) Instantiate(muzzleTemplate_, points.front(), node());
  // The missile is tested again after each wait, as it may be destroyed between frames.
  for (size_t i = 1; i < points.size() && missile; ++i) {
    const Vec3 from = missile->position();
    for (float fraction = 0; fraction < 1 && missile;) {
      // Capping at 1 lands the missile exactly on the point. With legs of 0.03 seconds and frames
      // of 0.016, the fraction goes to 0.53 and then to 1; the excess isn't carried into the next
      // leg.
      fraction = std::min(fraction + DeltaTime() / stepSeconds, 1.f);
      missile->SetPosition(glm::mix(from, points[i], fraction));
      const Vec3 heading = points[i] - from;
      // A leg without length has no direction, so the missile keeps its last rotation.
      if (glm::length(heading) > 0)
        missile->SetEulerAngles(Vec3(0, 0, glm::degrees(std::atan2(heading.y, heading.x))));
      co_await NextFrame();
    }
  }
  // Runs even if the missile vanished on the way, as does the arrival count.
  if (explosionTemplate_) Instantiate(explosionTemplate_, points.back(), node());
  if (missile) missile->Destroy();
  ++arrived_;
}

void HandsDebug::Describe(Binder& binder) {
  FIELDS(demoCardId_, cardTemplate_, cardBackTemplate_, myHand_, enemyHand_, fatigueCard_, fatigueDamage_,
         fatigueAnimator_, cardSpacing_);
  METHOD(AddCardToMyHand);
  METHOD(AddCardToEnemyHand);
  METHOD(RemoveCardFromMyHand);
  METHOD(RemoveCardFromEnemyHand);
  METHOD(FitMyCard);
  METHOD(FitEnemyCard);
  METHOD(ShowMyFatigueCard);
  METHOD(ShowEnemyFatigueCard);
}

// Logs the refusal itself, so callers simply return.
bool HandsDebug::Allowed() const {
  if (IsInToolScene()) return true;
  LogWarning("[HandsDebug] hands and fatigue change only in a developer's tool scene");
  return false;
}

void HandsDebug::AddCardToMyHand() { Add(true); }
void HandsDebug::AddCardToEnemyHand() { Add(false); }
void HandsDebug::RemoveCardFromMyHand() { Remove(true); }
void HandsDebug::RemoveCardFromEnemyHand() { Remove(false); }
void HandsDebug::FitMyCard() { Fit(true, true); }
void HandsDebug::FitEnemyCard() { Fit(false, true); }
void HandsDebug::ShowMyFatigueCard() { ShowFatigue(true); }
void HandsDebug::ShowEnemyFatigueCard() { ShowFatigue(false); }

void HandsDebug::Add(bool mine) {
  if (!Allowed()) return;
  const CardDataPtr card = CardDataManager::instance->GetCardDataById(demoCardId_);
  if (!card) return LogWarning("[HandsDebug] there is no card {}", demoCardId_);
  if (mine) {
    // A copy of its own, as a drawn card has.
    Instantiate<CardForUI>(cardTemplate_, myHand_)
        ->InitCard(std::make_shared<const CardData>(card->GetCopy()));
  } else {
    Instantiate(cardBackTemplate_, enemyHand_);
  }
  // Adding shifts the centre of the row, so the whole hand is laid out again, at once and without
  // animation.
  Fit(mine, false);
}

void HandsDebug::Remove(bool mine) {
  if (!Allowed()) return;
  Node& hand = mine ? *myHand_ : *enemyHand_;
  // Takes the last child, and nothing from an empty hand. The other cards keep their places until
  // the hand is fitted again.
  if (hand.childCount() > 0) hand.child(hand.childCount() - 1).DestroyImmediate();
}

void HandsDebug::Fit(bool mine, bool withAnimation) {
  if (!Allowed()) return;
  Node& hand = mine ? *myHand_ : *enemyHand_;
  const int count = hand.childCount();
  for (int i = 0; i < count; ++i) {
    // Centres the row on the hand's origin. With a spacing of 1, three cards sit at -1, 0 and 1,
    // and four at -1.5, -0.5, 0.5 and 1.5.
    const Vec3 slot(cardSpacing_ * (static_cast<float>(i) - static_cast<float>(count - 1) / 2), 0, 0);
    Node& card = hand.child(i);
    if (withAnimation) {
      card.LocalMoveTo(slot, kFitSeconds);
    } else {
      card.SetLocalPosition(slot);
    }
  }
}

void HandsDebug::ShowFatigue(bool mine) {
  if (!Allowed()) return;
  // Each side has its own count, raised before it is shown, so the first card shows 1. Both sides
  // share one fatigue card, and the trigger picks whose draw is played.
  const int count = ++(mine ? myFatigue_ : enemyFatigue_);
  fatigueDamage_->SetNumber(count);
  fatigueCard_->SetActive(true);
  fatigueAnimator_->SetTrigger(mine ? "Draw" : "EnemyDraw");
}

void TargetFrameTesting::Describe(Binder& binder) {
  FIELDS(currSettingText_, inputField_, placeholder_);
  METHOD(Confirm);
}

void TargetFrameTesting::Start() { placeholder_->SetText(std::to_string(Screen::Get().targetFrameRate)); }

void TargetFrameTesting::Update() { currSettingText_->SetNumber(Screen::Get().targetFrameRate); }

void TargetFrameTesting::Confirm() {
  const std::string& text = inputField_->text();
  if (text.empty()) return;
  const std::optional<int> rate = WholeNumber(text);
  // Both limits are allowed: 10 and 240 pass, while 9, 241 and text that isn't a whole number
  // leave the rate unchanged.
  if (!rate || *rate < kLowestRate || *rate > kHighestRate) {
    LogWarning("[TargetFrameTesting] {} is no frame rate from {} to {}; it stays {}", text, kLowestRate,
               kHighestRate, Screen::Get().targetFrameRate);
    return;
  }
  Screen::Get().targetFrameRate = *rate;
}

void TestInput::Describe(Binder& binder) { METHOD(OnCanvasItemClick); }

void TestInput::OnCanvasItemClick(Ref<Node> source) {
  if (!source) return;
  // Climbs until the parent is the topmost node, so the logged root is the branch just below the
  // top. For Scene > Canvas > Panel > Button, a click on Button logs Canvas; a topmost node logs
  // itself.
  Ref<Node> root = source;
  while (root->parent() && root->parent()->parent()) root = root->parent();
  LogDebug("OnCanvasItemClick({}) root:{}", source->name, root->name);
}

void DebugSetActive::Describe(Binder& binder) {
  METHOD(SetActive);
  METHOD(SwitchActive);
}

void ForceUpdatePawnCardData::Describe(Binder& binder) { FIELDS(cardId_, pawn_); }

void ForceUpdatePawnCardData::Start() {
  // An unknown id leaves the pawn as it was and logs a warning.
  if (const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId_)) {
    pawn_->InitUI(card, true, 0, 1, 0, 0);
  } else {
    LogWarning("[ForceUpdatePawnCardData] there is no card {}", cardId_);
  }
}

}  // namespace gemward
