/*
 * Plays one game client in a simulated world as a person would: it looks for nodes that show,
 * finds a point where a touch would land on them, feeds the pointer or keys, and steps the world
 * so that the game takes the input. Screen, scenes and input are those of the current app, so
 * methods call Use before they touch them. A gesture is a Press, any moves and a Release, joined
 * by the pointer position that Press leaves behind. A node that cannot be aimed at ends in a
 * HarnessError that describes the client's state.
 */
#include "support/client.h"

#include "engine/assets/localization.h"
#include "engine/core/device.h"
#include "engine/scene/box_collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scenes.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/canvas_group.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/text.h"
#include "game/launch.h"
#include "game/match/match_hold.h"
#include "game/ui/controls/button_ex.h"
#include "support/packed_content.h"
#include "support/world.h"

namespace gemward {
namespace {

// Counted in the world's seconds, not in real time.
constexpr double kAimPatience = 15;
constexpr float kFaintestAlpha = 0.05f;
// Something that only sways or breathes counts as standing still.
constexpr float kStillPixelsPerSecond = 45;
constexpr int kDragSteps = 6;

// A disabled group hides nothing, whatever its alpha.
bool IsFadedOut(const Node& node) {
  const Ref<CanvasGroup> group = node.Get<CanvasGroup>();
  return group && group->enabled() && group->alpha < kFaintestAlpha;
}

Vec2 MiddleOf(const Node& node) { return Canvas::LocalToScreen(node, node.rect().center()); }

bool IsOnScreen(Vec2 point) { return Screen::Get().safeArea().Contains(point); }

// Parents come before their children, and a node that is inactive, faded out or flat on either
// axis hides its whole subtree from the visit.
void VisitShowing(Node& node, int depth, const std::function<void(Node&, int)>& visit) {
  if (!node.activeInHierarchy() || IsFadedOut(node) || node.localScale.x * node.localScale.y == 0) return;
  visit(node, depth);
  for (int i = 0; i < node.childCount(); ++i) VisitShowing(node.child(i), depth + 1, visit);
}

void VisitShowing(const std::function<void(Node&, int depth)>& visit) {
  for (const auto& root : Scenes::Get().roots()) VisitShowing(*root, 0, visit);
}

Ref<Text> LiveText(const Node& node) {
  const Ref<Text> text = node.Get<Text>();
  return text && text->live() ? text : nullptr;
}

// A path that starts with @ is a translation key, compared with the live text in the current
// locale. Otherwise the last part must be the node's name and each earlier part some ancestor's,
// not necessarily the direct parent: Menu/Ok matches an Ok inside a Panel inside Menu.
bool Matches(const Node& node, std::string_view path) {
  if (path.starts_with('@')) {
    const Ref<Text> text = LiveText(node);
    return text && text->text() == Translate(path.substr(1));
  }
  const size_t slash = path.rfind('/');
  if (node.name != path.substr(slash + 1)) return false;
  if (slash == std::string_view::npos) return true;
  for (Ref<Node> above = node.parent(); above; above = above->parent()) {
    if (Matches(*above, path.substr(0, slash))) return true;
  }
  return false;
}

bool TakesInput(const Node& node) {
  const Ref<ButtonEx> button = node.GetInParents<ButtonEx>();
  return CanvasGroup::AllowsInteraction(node) && !(button && button->IsBlocked());
}

// A widget takes the touch before anything in the world, so the ray is cast when no widget is
// there.
Ref<Node> TouchedAt(Vec2 point) {
  if (Ref<Node> widget = Pointer::PressTargetAt(point)) return widget;
  const auto hit = Raycast(Camera::ScreenPointToRay(point));
  return hit ? hit->node : nullptr;
}

bool Reaches(Vec2 point, const Node& node) {
  if (!IsOnScreen(point)) return false;
  const Ref<Node> touched = TouchedAt(point);
  // Touching a child or a parent of the node counts as touching it.
  if (touched && (touched->IsInside(node) || node.IsInside(*touched))) return true;
  // In the world, a box on another layer does not cover this one.
  const auto hit = node.layer.empty() ? std::nullopt : Raycast(Camera::ScreenPointToRay(point), {node.layer});
  // A widget over the box would still take the touch, so there must be none at this point.
  return hit && hit->node->IsInside(node) && !Pointer::NodeAt(point);
}

}  // namespace

Client::Client(World& world, int index, Options options)
    : world_(world),
      index_(index),
      options_(options),
      connection_(world.network().NewClient()),
      profile_(world.folder() / fmt::format("client{}", index)) {
  Relaunch();
}

// Starts a fresh app on the same profile folder, so a launch finds what an earlier one left there.
void Client::Relaunch() {
  Kill();
  const World::Options& shared = world_.options();
  app_ = std::make_unique<App>(
      App::Options{.profile = profile_,
                   .bundleCache = options_.emptyCache ? profile_ / "bundles" : FullBundleCache(),
                   .locale = shared.locale,
                   .seed = (shared.seed * 100 + index_) * 100 + launches_++,
                   .unixMillis = world_.unixMillis(),
                   .develop = options_.develop});
  // Must come before the screen is sized and the game prepared, as both act on the current app.
  Use();
  Screen::Get().size = shared.screenSize;
  PrepareGame(options_.connector ? *options_.connector : connection_);
  if (options_.launch) LaunchGame();
}

Client& Client::Use() {
  if (!app_) throw HarnessError(fmt::format("client {} has been killed", index_));
  app_->MakeCurrent();
  return *this;
}

Ref<Node> Client::Find(std::string_view path) {
  Use();
  Ref<Node> found;
  VisitShowing([&](Node& node, int) {
    // Later matches overwrite earlier ones, so the last in visiting order wins. A node whose
    // middle is off the screen does not count.
    if (Matches(node, path) && IsOnScreen(MiddleOf(node))) found = node;
  });
  return found;
}

Node& Client::WaitFor(std::string_view path) {
  world_.RunUntil([&] { return Shows(path); }, path);
  return *Find(path);
}

void Client::WaitUntilGone(std::string_view path) {
  world_.RunUntil([&] { return !Shows(path); }, fmt::format("{} to go", path));
}

void Client::WaitForScene(std::string_view name) {
  Use();
  world_.RunUntil([&] { return Scenes::Get().activeName() == name && Scenes::Get().roots().size() == 2; },
                  name);
}

std::string Client::TextOf(std::string_view path) { return WaitFor(path).GetInChildren<Text>()->text(); }

// Gives a screen point where a touch would land on the node, or nothing if it is hidden or covered
// at all the points tried.
std::optional<Vec2> Client::ReachablePoint(Node& node) {
  Use();
  for (Ref<Node> above = node; above; above = above->parent()) {
    if (!above->activeInHierarchy() || IsFadedOut(*above)) return std::nullopt;
  }
  Rect area = node.rect();
  if (const Ref<BoxCollider> box = node.GetInChildren<BoxCollider>(); box) {
    // A box with no size of its own takes that of its node.
    const Vec2 size = box->size == Vec3(0) ? box->node().size() : Vec2(box->size);
    const auto corner = [&](float sign) {
      return Vec2(node.ToLocal(box->node().ToWorld(box->center + Vec3(size * sign, 0))));
    };
    // The box stands in for a node whose own rect is empty; its opposite corners are brought into
    // the node's space.
    if (area.size() == Vec2(0)) area = {corner(-0.5f), corner(0.5f)};
  }
  // The middle may lie under a neighbour, as in a fanned hand.
  for (const float y : {0.f, 0.3f, -0.3f}) {
    // Offsets are shares of the size, middle first: on an area 100 wide and 50 high, x moves by 0,
    // 20 and 40 to each side, and y by 0 and then 15 each way.
    for (const float x : {0.f, -0.2f, 0.2f, -0.4f, 0.4f}) {
      const Vec2 point = Canvas::LocalToScreen(node, area.center() + area.size() * Vec2(x, y));
      if (Reaches(point, node)) return point;
    }
  }
  return std::nullopt;
}

std::optional<Vec2> Client::TappablePoint(Node& node) {
  const std::optional<Vec2> point = ReachablePoint(node);
  return point && TakesInput(node) && !Pointer::Get().blocked ? point : std::nullopt;
}

// A path is looked up anew at each call, so it follows a node that is replaced. The spot must not
// hold a point, for which std::get would throw; callers handle points first.
Ref<Node> Client::NodeOf(const Spot& spot) {
  const auto* path = std::get_if<std::string>(&spot.what_);
  return path ? Find(*path) : std::get<Ref<Node>>(spot.what_);
}

// Steps the world until the target is tappable and has stood still for a frame, since a touch
// aimed at something in motion could miss it. A bare point is taken as it is.
Vec2 Client::AimAt(const Spot& spot) {
  Use();
  if (const auto* point = std::get_if<Vec2>(&spot.what_)) return *point;
  // The speed limit as a distance per frame: at 0.02 seconds a frame, 45 pixels a second allow 0.9
  // pixels.
  const auto stillPixels = static_cast<float>(kStillPixelsPerSecond * world_.options().frameSeconds);
  std::optional<Vec2> last;
  for (const double end = world_.seconds() + kAimPatience; world_.seconds() < end; world_.Step()) {
    const Ref<Node> node = NodeOf(spot);
    const std::optional<Vec2> point = node ? TappablePoint(*node) : std::nullopt;
    if (point && last && glm::distance(*point, *last) <= stillPixels) return *point;
    // A frame without a tappable point clears this, so two good frames in a row are needed.
    last = point;
  }
  const Ref<Node> node = NodeOf(spot);
  const auto* path = std::get_if<std::string>(&spot.what_);
  if (!node) throw HarnessError(fmt::format("{} is not showing\n{}", path ? *path : "the node", Describe()));
  // Tells a covered node from a missing one by naming what the pointer finds at its middle.
  const Ref<Node> cover = TouchedAt(MiddleOf(*node));
  throw HarnessError(fmt::format("{} cannot be reached; the pointer there finds {}\n{}", node->path(),
                                 cover ? cover->path() : "nothing", Describe()));
}

void Client::Press(const Spot& spot) {
  pointer_ = AimAt(spot);
  Input::Get().Press(pointer_);
  world_.Step();
}

// Moves from where the pointer was left, in equal parts with a frame for each, so that the game
// sees a drag and not a jump.
void Client::MoveTo(const Spot& spot) {
  Use();
  const auto* point = std::get_if<Vec2>(&spot.what_);
  if (!point && !NodeOf(spot)) throw HarnessError("the end of a drag is not showing");
  const Vec2 start = pointer_;
  Vec2 end = point ? *point : start;
  for (int step = 1; step <= kDragSteps; ++step) {
    // The target may move while the drag goes on, so its middle is read again at each step; if it
    // vanishes, the last known end stays.
    if (const Ref<Node> node = point ? nullptr : NodeOf(spot)) end = MiddleOf(*node);
    pointer_ = Lerp(start, end, static_cast<float>(step) / kDragSteps);
    Input::Get().Move(pointer_);
    world_.Step();
  }
  // Lets the pointer rest at the end for one more frame before a release.
  world_.Step();
}

void Client::Release() {
  Use();
  Input::Get().Release(pointer_);
  world_.Step();
}

void Client::Tap(const Spot& spot) { Hold(spot, 0); }

// Press steps a frame by itself, so even a hold of 0 seconds, as in Tap, has the press and the
// release in different frames.
void Client::Hold(const Spot& spot, double seconds) {
  Press(spot);
  world_.Run(seconds);
  Release();
}

void Client::Drag(const Spot& from, const Spot& to) {
  Press(from);
  MoveTo(to);
  Release();
}

void Client::Scroll(const Spot& spot, float notches) {
  pointer_ = AimAt(spot);
  // The pointer is moved there first, without a press, so that the scroll applies at the spot.
  Input::Get().Move(pointer_);
  Input::Get().Scroll(notches);
  world_.Step();
}

void Client::Type(std::string_view text) {
  Use();
  Input::Get().Type(text);
  world_.Step();
}

void Client::Back() {
  Use();
  Input::Get().Back();
  world_.Step();
}

std::string Client::Tree() {
  Use();
  std::string tree;
  VisitShowing([&tree](Node& node, int depth) {
    const Ref<Text> text = LiveText(node);
    // One space of indent for each level, with live text in quotes after the name.
    tree += std::string(depth, ' ') + node.name + (text ? " \"" + text->text() + "\"\n" : "\n");
  });
  return tree;
}

std::string Client::Describe() {
  // This text goes into error messages, so a killed client gets a line here instead of the
  // exception that Use would throw.
  if (!running()) return fmt::format("client {} is not running\n", index_);
  const App::Scope scope(*app_);
  std::string text = fmt::format("client {} in {}\n", index_, Scenes::Get().activeName());
  for (const std::string& line : DescribeWaitingRoutines()) text += "  " + line + "\n";
  for (const std::string& line : MatchHold::Describe()) text += "  " + line + "\n";
  return text;
}

std::vector<std::string> Client::TextFlaws() {
  Use();
  std::vector<std::string> flaws;
  VisitShowing([&flaws](Node& node, int) {
    const Ref<Text> text = LiveText(node);
    // A text can be listed twice, once for each flaw; hidden and faded nodes are not checked.
    if (text && text->Overflows())
      flaws.push_back(fmt::format("{} overflows: {}", node.path(), text->text()));
    if (text && text->LacksGlyph())
      flaws.push_back(fmt::format("{} lacks a glyph: {}", node.path(), text->text()));
  });
  return flaws;
}

}  // namespace gemward
