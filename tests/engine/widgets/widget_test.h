/*
 * Gives widget tests a client with a canvas to build nodes on, ways to press and drag on it, and
 * measures of what is drawn. The constructor mounts the content and sizes the screen before it
 * adds the Canvas. A test then adds boxes and pictures, and either draws them or sends input at
 * points counted from the canvas's middle.
 */
#pragma once

#include "engine/assets/assets.h"
#include "engine/core/device.h"
#include "engine/draw/draw_list.h"
#include "engine/engine_test.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/image.h"

namespace gemward {

MATCHER_P2(IsAt, x, y, "") { return std::abs(arg.x - x) < 0.01 && std::abs(arg.y - y) < 0.01; }

// A client with the built-in content and a screen canvas, on which a unit is a pixel.
class WidgetTest : public EngineTest {
 protected:
  static constexpr Vec2 kMiddle{960, 540};

  WidgetTest() {
    // Opened once, then mounted anew for each test.
    static const BundlePtr builtIn = Bundle::Open(ProgramFolder() / "bundles" / Assets::kBuiltIn);
    Assets::Get().Mount(Assets::kBuiltIn, builtIn);
    Screen::Get().size = kMiddle * 2.f;
    canvas.Add<Canvas>();
  }

  static Node& Box(Ref<Node> parent, Vec2 size = {100, 100}, Vec2 at = {0, 0}) {
    Node& node = Node::Create("Box", std::move(parent));
    node.sizeDelta = size;
    node.anchoredPosition = Vec3(at, 0);
    return node;
  }
  static Image& Picture(Node& node, std::string_view sprite = "ui/white") {
    Image& image = node.Add<Image>();
    image.sprite = Assets::Get().FindSprite(sprite);
    return image;
  }

  static DrawList Draw() {
    DrawList list;
    DrawScenes(list);
    return list;
  }
  // In square pixels, counting overlaps twice.
  static float DrawnArea() {
    const DrawList list = Draw();
    float area = 0;
    // Three vertices in a row make one triangle, whose area is half the cross product of two of
    // its edges: a 100 by 100 box drawn as two triangles adds 5000 twice.
    for (size_t i = 0; i < list.vertices.size(); i += 3) {
      const Vec2 a = list.vertices[i + 1].position - list.vertices[i].position;
      const Vec2 b = list.vertices[i + 2].position - list.vertices[i].position;
      area += std::abs(a.x * b.y - a.y * b.x) / 2;
    }
    return area;
  }

  // At points of the canvas.
  void Drag(Vec2 from, Vec2 to) {
    Input::Get().Press(kMiddle + from);
    Input::Get().Move(kMiddle + to);
    Input::Get().Release(kMiddle + to);
    Step(3);
  }
  void Click(Vec2 at = {0, 0}) { Drag(at, at); }

  Node& canvas = Node::Create("Canvas");
};

}  // namespace gemward
