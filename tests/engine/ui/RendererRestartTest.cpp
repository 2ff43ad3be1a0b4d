// The UI across renderer restarts: its GL objects belong to one context, and a restart in
// another mode (or in the same one) takes that context away and maybe brings a new one.
#include <stb_image.h>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiService.h"

using namespace uitest;
using engine::render::RenderMode;

namespace {

constexpr int kW = 320, kH = 180;

// An immediate-mode button every frame, so that the GUI's own drawing runs too.
class GuiButton : public engine::Component {
 public:
  void OnGui() override {
    engine::ui::GuiStyle style;
    engine::ui::ImmediateGui::Of(runtime())->Button({1080, 0, 200, 50}, "Menu", style);
  }
};

// The left half of the screen: a green picture; the right half: a big white label.
const char* kScene = R"(
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "panel", "name": "Panel", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "size": [0, 0]}},
        {"type": "Image", "fields": {"colour": [0, 1, 0, 1]}}]},
    {"id": "label", "name": "Label", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "size": [0, 0]}},
        {"type": "Text", "fields": {"text": "MMMM", "fontSize": 200, "colour": [1, 1, 1, 1]}}]}]},
  {"id": "gui", "name": "Gui", "components": [{"type": "GuiButton"}]}
)";

class RendererRestartTest : public UiTest {
 protected:
  void SetUp() override {
    rt().types().Register<GuiButton>("GuiButton");
    engine::input::InstallInput(rt(), engine::input::InputSourceKind::Replay);
    renderer = &Restart(RenderMode::Offscreen);
    if (renderer->mode() != RenderMode::Offscreen) GTEST_SKIP() << "no offscreen GL on this machine";
    rt().AddService(std::make_unique<engine::ui::UiService>(rt()));
    ASSERT_TRUE(LoadScene(kScene));
    // A picture, so that the UI keeps a texture of its own on the GPU.
    auto* image = rt().Find("Canvas/Panel")->GetComponent<engine::ui::Image>();
    image->sprite = std::make_shared<engine::render::Texture>(4, 4, common::Colour::White());
  }

  engine::render::Renderer& Restart(RenderMode mode, int w = kW, int h = kH) {
    engine::render::RenderOptions o;
    o.width = w;
    o.height = h;
    return engine::render::InstallRenderer(rt(), mode, o);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt().Tick(1.0f / 60.0f);
  }

  struct Shot {
    int width = 0, height = 0;
    float green = 0.0f;           // share of the screen that is the panel's green
    bool greenAtOrigin = false;   // the bottom-left pixel
    float labelInk = 0.0f;        // share of the screen that is the label's white
  };
  // Captures the screen as it stands after the next frame (nothing when it cannot).
  Shot Capture(const std::string& name) {
    Shot shot;
    std::string path = (dir_ / (name + ".png")).string();
    Frames(1);
    if (!renderer->CaptureScreenshot(path)) return shot;
    Frames(1);
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &shot.width, &shot.height, &n, 3);
    if (!px) return shot;
    auto green = [&](int i) {
      const unsigned char* p = px + i * 3;
      return p[1] > 200 && p[0] < 60 && p[2] < 60;
    };
    int count = 0;
    for (int i = 0; i < shot.width * shot.height; ++i) count += green(i) ? 1 : 0;
    shot.green = static_cast<float>(count) / static_cast<float>(shot.width * shot.height);
    shot.greenAtOrigin = green((shot.height - 1) * shot.width);
    // The label's glyphs come from the font atlas, which a new context must rebuild from the
    // font data: without it the label is gone or drawn as blocks.
    int ink = 0;
    for (int i = 0; i < shot.width * shot.height; ++i) {
      const unsigned char* p = px + i * 3;
      ink += (p[0] > 200 && p[1] > 200 && p[2] > 200) ? 1 : 0;
    }
    shot.labelInk = static_cast<float>(ink) / static_cast<float>(shot.width * shot.height);
    stbi_image_free(px);
    return shot;
  }
  float GreenShare(const std::string& name) { return Capture(name).green; }

  void TearDown() override {
    if (HasFailure())
      for (const auto& e : rt().log().Entries()) std::printf("log: %s\n", e.text.c_str());
  }

  engine::render::Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(RendererRestartTest, TheUiIsDrawnAgainAfterEveryRestartAndNothingIsDrawnWithoutGl) {
  const Shot first = Capture("first");
  ASSERT_NEAR(first.green, 0.5f, 0.05f);
  ASSERT_GT(first.labelInk, 0.02f) << "the label is not drawn";
  ASSERT_LT(first.labelInk, 0.3f) << "the label is drawn as blocks";
  const RenderMode sequence[] = {RenderMode::Null, RenderMode::Offscreen, RenderMode::Offscreen, RenderMode::Null,
                                 RenderMode::Null, RenderMode::Offscreen};
  int step = 0;
  for (RenderMode mode : sequence) {
    SCOPED_TRACE(std::string("restart ") + std::to_string(step) + " in " + engine::render::RenderModeName(mode));
    ASSERT_EQ(Restart(mode).mode(), mode);
    Frames(3);
    if (mode == RenderMode::Offscreen) {
      const Shot after = Capture("after" + std::to_string(step));
      EXPECT_NEAR(after.green, 0.5f, 0.05f);
      EXPECT_NEAR(after.labelInk, first.labelInk, 0.01f) << "the label differs after the restart";
    }
    ++step;
  }
  EXPECT_EQ(LastError(), "");
}

// What the settings screen does. The offscreen surface keeps the size it was made with, so
// only the start of the drawing is looked at: the UI goes on being drawn into the same context.
TEST_F(RendererRestartTest, ChangingResolutionAndFullScreenKeepsDrawingTheUi) {
  ASSERT_NEAR(GreenShare("small"), 0.5f, 0.05f);
  auto& screen = renderer->screen();
  screen.SetResolution(640, 360, false);
  Frames(2);
  Shot larger = Capture("larger");
  EXPECT_EQ(larger.width, 640);
  EXPECT_EQ(larger.height, 360);
  EXPECT_TRUE(larger.greenAtOrigin);
  screen.SetFullScreen(true);
  Frames(2);
  screen.SetResolution(kW, kH, true);
  Frames(2);
  screen.SetFullScreen(false);
  screen.SetResolution(kW, kH, false);
  Frames(2);
  EXPECT_NEAR(GreenShare("windowed"), 0.5f, 0.05f);
  EXPECT_EQ(LastError(), "");
}

// A second runtime with its own context, whose UI came before its renderer: the two draw in
// turns, then the second ends with its renderer going first, under its still living UI.
TEST_F(RendererRestartTest, TwoRuntimesDrawInTurnsAndARendererMayEndBeforeItsUi) {
  auto other = std::make_unique<engine::Runtime>(test_support::CapturedLog(dir_.string()));
  engine::ui::RegisterUiTypes(other->types());
  other->types().Register<GuiButton>("GuiButton");
  other->AddService(std::make_unique<engine::ui::UiService>(*other));
  engine::render::RenderOptions ro;
  ro.width = kW;
  ro.height = kH;
  auto& otherRenderer = engine::render::InstallRenderer(*other, RenderMode::Offscreen, ro);
  ASSERT_EQ(otherRenderer.mode(), RenderMode::Offscreen);
  other->scenes().LoadBuildList();
  ASSERT_TRUE(other->scenes().LoadNow("Ui"));
  other->Find("Canvas/Panel")->GetComponent<engine::ui::Image>()->sprite =
      std::make_shared<engine::render::Texture>(2, 2, common::Colour::White());
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    other->Tick(1.0f / 60.0f);
  }
  std::string path = (dir_ / "other.png").string();
  ASSERT_TRUE(otherRenderer.CaptureScreenshot(path));
  other->Tick(1.0f / 60.0f);
  EXPECT_NEAR(GreenShare("mine"), 0.5f, 0.05f);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_GT(px[((h - 1) * w) * 3 + 1], 200) << "the other runtime's panel is drawn";
  stbi_image_free(px);
  other.reset();
  EXPECT_NEAR(GreenShare("alone"), 0.5f, 0.05f);
}

// The UI keeps its font atlas as one channel of coverage where the GL back-end would upload white
// RGBA texels (a quarter of the memory): putting the back-end's own atlas back must not change a
// pixel, on the big scaled label or the small button text.
TEST_F(RendererRestartTest, TheOneChannelFontAtlasDrawsExactlyTheBackEndsRgbaPixels) {
  auto pixels = [this](const std::string& name) {
    const std::string path = (dir_ / (name + ".png")).string();
    Frames(1);
    std::vector<unsigned char> out;
    if (!renderer->CaptureScreenshot(path)) return out;
    Frames(1);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (px) out.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(px);
    return out;
  };
  const std::vector<unsigned char> coverage = pixels("coverage");
  ASSERT_FALSE(coverage.empty());
  ImGuiContext* ui = rt().Service<engine::ui::UiService>()->guiContext();
  ASSERT_NE(ui, nullptr);

  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ui);
  ASSERT_TRUE(renderer->MakeContextCurrent());
  const ImTextureID before = ImGui::GetIO().Fonts->TexID;
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  const bool made = ImGui_ImplOpenGL3_CreateFontsTexture();
  const ImTextureID after = ImGui::GetIO().Fonts->TexID;
  ImGui::SetCurrentContext(previous);
  ASSERT_TRUE(made);
  ASSERT_NE(after, nullptr);
  ASSERT_NE(after, before) << "the back-end's RGBA atlas is the one drawn from now on";

  const std::vector<unsigned char> rgba = pixels("rgba");
  ASSERT_EQ(rgba.size(), coverage.size());
  int differing = 0, ink = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 3) {
    differing += std::equal(&rgba[i], &rgba[i] + 3, &coverage[i]) ? 0 : 1;
    ink += rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200 ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(ink, kW * kH / 50) << "the label is drawn, so the comparison is not of empty text";
  EXPECT_EQ(LastError(), "");
}
