#pragma once

#include <gmock/gmock.h>

#include "engine/assets/assets.h"
#include "engine/widgets/canvas.h"
#include "game/ui/popups/back_button_manager.h"
#include "support/world.h"

namespace gemward {

// A client on which no scene is open, with a canvas and a back-key stack.
class UiTest : public testing::Test {
 protected:
  UiTest() {
    canvas.Add<Canvas>();
    canvas.Add<BackButtonManager>();
  }

  Node& Make(std::string_view id, std::string name = {}) {
    Node& node = Instantiate(Assets::Get().FindTemplate(id), canvas);
    if (!name.empty()) node.name = std::move(name);
    return node;
  }
  // Long enough for any opening or closing.
  void Settle() { world.Run(0.7); }

  World world;
  Client& player = world.AddClient({.launch = false});
  Node& canvas = Node::Create("Canvas");
  std::vector<std::string> happened;
  Action Note(std::string what) {
    return [this, what] { happened.push_back(what); };
  }
};

}  // namespace gemward
