#pragma once

#include <optional>
#include <variant>

#include "base/files.h"
#include "engine/core/app.h"
#include "engine/scene/component.h"
#include "net/memory_connector.h"

namespace gemward {

class World;

// What input is aimed at: a node, a component's node, a screen point, or a path such as "YesNoPopup/Yes",
// in which each step names a descendant of the one before. "@Menu/Yes_Text" is the text that shows that term.
class Spot {
 public:
  Spot(const char* path) : what_(path) {}
  Spot(std::string path) : what_(std::move(path)) {}
  Spot(Node& node) : what_(Ref<Node>(node)) {}
  Spot(const Ref<Node>& node) : what_(node) {}
  Spot(const Component& component) : Spot(component.node()) {}
  template <std::derived_from<Component> T>
  Spot(const Ref<T>& component) : Spot(component->node()) {}
  Spot(Vec2 screenPoint) : what_(screenPoint) {}

 private:
  friend class Client;
  std::variant<std::string, Ref<Node>, Vec2> what_;
};

// One device with the real game on it, driven as a player would. Every call makes it the current client, so
// a test can go on to read `Board::instance` and the like.
class Client {
 public:
  struct Options {
    // A device that has downloaded nothing yet. Others start with every bundle in their cache.
    bool emptyCache = false;
    // Without it the game is prepared but no scene is opened.
    bool launch = true;
    bool develop = false;
    // In place of the world's network in memory, such as sockets to a real server. It outlives the client.
    net::Connector* connector = nullptr;
  };

  Client(World& world, int index, Options options);

  // Ends the process without warning. What is in its profile stays.
  void Kill() { app_.reset(); }
  // Starts the game again, killing it first if it runs.
  void Relaunch();
  bool running() const { return app_ && !app_->hasQuit(); }

  Client& Use();
  App& app() { return *app_; }
  World& world() { return world_; }
  net::MemoryConnector& connection() { return connection_; }
  const Path& profile() const { return profile_; }

  // Showing means active, not faded out and on the screen. Of several, the newest; absent when there is none.
  Ref<Node> Find(std::string_view path);
  bool Shows(std::string_view path) { return static_cast<bool>(Find(path)); }
  Node& WaitFor(std::string_view path);
  void WaitUntilGone(std::string_view path);
  // The active scene, once no other is loaded beside it.
  void WaitForScene(std::string_view name);
  // Of the first text at or below the path.
  std::string TextOf(std::string_view path);

  // Each waits a little for its spot to show, stand still and be uncovered, and throws if it does not.
  void Tap(const Spot& spot);
  void Hold(const Spot& spot, double seconds = 1);
  void Drag(const Spot& from, const Spot& to);
  // The steps of a drag. The pointer may be moved onto something that is covered.
  void Press(const Spot& spot);
  void MoveTo(const Spot& spot);
  void Release();
  void Scroll(const Spot& spot, float notches);
  void Type(std::string_view text);
  void Back();

  // A screen point at which the pointer reaches the node; empty when it is hidden or covered.
  std::optional<Vec2> ReachablePoint(Node& node);
  // Such a point, once the node takes input there: not while it opens or closes, nor while input is blocked.
  std::optional<Vec2> TappablePoint(Node& node);

  // The showing nodes, with their texts.
  std::string Tree();
  // The scene, and what its routines and the match are waiting for.
  std::string Describe();
  // Showing texts that do not fit their boxes, or that no font can spell.
  std::vector<std::string> TextFlaws();

 private:
  Ref<Node> NodeOf(const Spot& spot);
  Vec2 AimAt(const Spot& spot);

  World& world_;
  int index_;
  Options options_;
  net::MemoryConnector& connection_;
  Path profile_;
  int launches_ = 0;
  Vec2 pointer_{0};
  std::unique_ptr<App> app_;
};

}  // namespace gemward
