// UI costs against baselines from the same run: a frame of a menu of 20 labelled buttons (layout,
// pointer routing, the immediate-mode pass, the draw lists) among 2000 other objects against the
// menu alone, and with a press or release on a button in every frame. The baseline, the menu
// alone, leaves out only what the case adds (the other objects, the presses). Each figure is the
// median of five runs. Instruction counts per frame come from callgrind, which this machine's
// noise does not move:
//   valgrind --tool=callgrind --toggle-collect='engine::Runtime::Tick(float)' bench_ui --benchmark_filter=...
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"

namespace {

constexpr int kPieces = 2000;
constexpr int kButtons = 20;

struct Scene {
  engine::Runtime rt{[] {
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.contentDir = "/nonexistent";
    return o;
  }()};
  engine::input::Input* input = nullptr;

  Scene(bool withUi, int pieces) {
    input = &engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
    if (withUi) {
      rt.AddService(std::make_unique<engine::ui::UiService>(rt));
      rt.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
      engine::SceneObject* canvas = rt.CreateObject("Canvas");
      canvas->AddComponent<engine::ui::Canvas>();
      for (int i = 0; i < kButtons; ++i) {
        engine::SceneObject* b = rt.CreateObject("Button " + std::to_string(i), canvas);
        auto* r = b->AddComponent<engine::ui::RectLayout>();
        r->anchorMin = r->anchorMax = r->pivot = {0.0f, 1.0f};
        r->position = {static_cast<float>(i % 5) * 250.0f, -static_cast<float>(i / 5) * 80.0f};
        b->AddComponent<engine::ui::Button>();
        engine::SceneObject* label = rt.CreateObject("Label", b);
        label->AddComponent<engine::ui::RectLayout>();
        label->AddComponent<engine::ui::Text>()->text = "Button " + std::to_string(i);
      }
    }
    for (int i = 0; i < pieces; ++i) rt.CreateObject("Piece");
    rt.Tick(1.0f / 60.0f);
  }
};

void BM_MenuFrame(benchmark::State& state) {
  Scene s(true, 0);
  for (auto _ : state) s.rt.Tick(1.0f / 60.0f);
}
void BM_MenuFrameAmongPieces(benchmark::State& state) {
  Scene s(true, kPieces);
  for (auto _ : state) s.rt.Tick(1.0f / 60.0f);
}
// Every frame a press or a release on the first button.
void BM_MenuFrameWithPresses(benchmark::State& state) {
  Scene s(true, 0);
  s.input->Queue(engine::input::InputEvent::PointerMove({100.0f, 700.0f}, {}));
  bool down = false;
  for (auto _ : state) {
    s.input->Queue(down ? engine::input::InputEvent::ButtonUp(0) : engine::input::InputEvent::ButtonDown(0));
    down = !down;
    s.rt.Tick(1.0f / 60.0f);
  }
}

BENCHMARK(BM_MenuFrame);
BENCHMARK(BM_MenuFrameAmongPieces);
BENCHMARK(BM_MenuFrameWithPresses);

}  // namespace

int main(int argc, char** argv) {
  // The menu's cost must not grow with the scene's other objects (thousands of fragments).
  return benchratio::RunWithRatios(argc, argv,
                                   {{"menu frame among 2000 pieces / alone", "BM_MenuFrameAmongPieces", "BM_MenuFrame", 1.2},
                                    {"menu frame with a press or release / without", "BM_MenuFrameWithPresses",
                                     "BM_MenuFrame", 1.5}}, /*repetitions=*/5);
}
