// Real drawing through SDL's offscreen driver and Mesa: what lands in a captured PNG.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <fstream>
#include <iterator>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "RenderTestUtil.h"
#include "engine/render/Effects.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/BulletHolePool.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Shader.h"

using namespace engine::render;
using namespace rendertest;
using common::Colour;
using common::Vector3;

namespace {

constexpr int kW = 320, kH = 180;

class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes(rt.types());
    RenderOptions o;
    o.width = kW;
    o.height = kH;
    renderer = &InstallRenderer(rt, RenderMode::Offscreen, o);
    ASSERT_EQ(renderer->mode(), RenderMode::Offscreen) << "offscreen GL must work on this machine";
  }

  void TearDown() override {
    if (HasFailure())
      for (const auto& e : rt.log().Entries()) std::printf("log: %s\n", e.text.c_str());
  }

  // A grey ground, a red cube on it, a camera looking down at it and a sun.
  void BuildScene() {
    ground = AddBox(rt, "Ground", {0, -0.5f, 0}, {20, 1, 20}, Coloured({0.6f, 0.6f, 0.6f, 1}));
    cube = AddBox(rt, "Cube", {0, 0.5f, 0}, {1, 1, 1}, Coloured({0.9f, 0.1f, 0.1f, 1}));
    camera = AddCamera(rt, {0, 2.5f, -4}, {0, 0.5f, 0});
    sun = AddSun(rt, {60, 120, 0});
  }

  // The shadow tests' stage: a wide grey ground that casts no shadow, a red cube on it seen from
  // above, and a sun towards +x, so the cube's shadow reaches about 1.2 units past it. Returns the
  // cube's material.
  std::shared_ptr<engine::render::Material> BuildShadowScene() {
    ground = AddBox(rt, "Ground", {0, -0.5f, 0}, {30, 1, 30}, Coloured({0.6f, 0.6f, 0.6f, 1}));
    ground->GetComponent<MeshRenderer>()->castShadows = false;
    auto material = Coloured({0.9f, 0.1f, 0.1f, 1});
    cube = AddBox(rt, "Cube", {0, 0.5f, 0}, {1, 1, 1}, material);
    camera = AddCamera(rt, {0, 8, -6}, {0, 0, 0});
    sun = AddSun(rt, {40, 90, 0});
    return material;
  }

  Image Capture(const std::string& name) {
    std::string path = TempPng(name);
    std::filesystem::remove(path);
    rt.Tick(1.0f / 60.0f);
    EXPECT_TRUE(renderer->CaptureScreenshot(path));
    rt.Tick(1.0f / 60.0f);
    Image img;
    EXPECT_TRUE(LoadPng(path, img)) << "capture " << path << " does not decode";
    return img;
  }

  engine::Runtime rt{Options()};
  Renderer* renderer = nullptr;
  engine::SceneObject* ground = nullptr;
  engine::SceneObject* cube = nullptr;
  Camera* camera = nullptr;
  Light* sun = nullptr;
};

bool Reddish(uint8_t r, uint8_t g, uint8_t b) { return r > 40 && r > g * 2 && r > b * 2; }
bool Sky(uint8_t r, uint8_t g, uint8_t b) { return std::abs(r - 48) < 6 && std::abs(g - 76) < 6 && std::abs(b - 120) < 6; }

TEST_F(OffscreenTest, CaptureOfALitSceneHasTheScreenSizeAndShowsTheObjects) {
  BuildScene();
  Image img = Capture("lit");
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  int red = CountPixels(img, Reddish);
  int sky = CountPixels(img, Sky);
  int greyGround = CountPixels(img, [](uint8_t r, uint8_t g, uint8_t b) {
    return r > 40 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
  });
  int total = kW * kH;
  EXPECT_GT(red, total / 50) << "the red cube is visible";
  EXPECT_GT(sky, total / 20) << "the background colour shows above the ground";
  EXPECT_GT(greyGround, total / 5) << "the ground fills the lower part";
  // Lit: the cube's faces facing the sun and away from it differ in brightness.
  int brightRed = CountPixels(img, [](uint8_t r, uint8_t g, uint8_t b) { return Reddish(r, g, b) && r > 170; });
  int darkRed = CountPixels(img, [](uint8_t r, uint8_t g, uint8_t b) { return Reddish(r, g, b) && r < 120; });
  EXPECT_GT(brightRed, 0);
  EXPECT_GT(darkRed, 0);
  // The top of the picture is sky, the bottom is ground.
  EXPECT_TRUE(Sky(img.At(kW / 2, 2)[0], img.At(kW / 2, 2)[1], img.At(kW / 2, 2)[2]));
  EXPECT_FALSE(Sky(img.At(kW / 2, kH - 3)[0], img.At(kW / 2, kH - 3)[1], img.At(kW / 2, kH - 3)[2]));
}


double MeanLuma(const Image& img, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = img.At(x, y);
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      ++n;
    }
  return n ? sum / n : 0;
}

TEST_F(OffscreenTest, MissingMaterialFileDrawsMagentaAndSaysWhichFile) {
  BuildScene();
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  auto missing = rt.assets().Load<Material>("materials/NoSuchMaterial.json", ctx);
  cube->GetComponent<MeshRenderer>()->SetSharedMaterial(missing);
  Image img = Capture("magenta");
  EXPECT_EQ(CountLogLines(rt.log(), common::LogLevel::Error, "Material \"materials/NoSuchMaterial.json\" cannot be read"), 1);
  EXPECT_GT(CountPixels(img, [](uint8_t r, uint8_t g, uint8_t b) { return r > 240 && g < 15 && b > 240; }), 300);
}

// A content shader draws as written on this context; one that does not compile says so once,
// naming its file, and draws in the error colour.
TEST_F(OffscreenTest, ContentShadersDrawAndABrokenOneFallsBackToMagentaOnce) {
  BuildScene();
  auto parse = [](const std::string& path, const std::string& fragment) {
    std::string error;
    auto s = Shader::Parse("#vertex\n#fragment\n" + fragment, error);
    EXPECT_TRUE(s) << error;
    s->name = path;
    return s;
  };
  auto mat = std::make_shared<Material>(parse("shaders/green.shader",
                                              "layout(location = 0) out vec4 o_colour;\n"
                                              "uniform vec4 _Color;\n"
                                              "void main() { o_colour = vec4(0.0, _Color.g, 0.0, 1.0); }\n"));
  mat->SetColour({1, 1, 1, 1});
  cube->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
  auto green = [](uint8_t r, uint8_t g, uint8_t b) { return g > 240 && r < 15 && b < 15; };
  auto magenta = [](uint8_t r, uint8_t g, uint8_t b) { return r > 240 && g < 15 && b > 240; };
  EXPECT_GT(CountPixels(Capture("shader-green"), green), 300);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);

  mat->SetShader(parse("shaders/broken.shader", "layout(location = 0) out vec4 o_colour;\nvoid main() { o_colour = nope; }\n"));
  rt.Tick(1.0f / 60.0f);
  Image img = Capture("shader-broken");
  EXPECT_GT(CountPixels(img, magenta), 300);
  EXPECT_EQ(CountPixels(img, green), 0);
  EXPECT_EQ(CountLogLines(rt.log(), common::LogLevel::Error,
                          "Shader \"shaders/broken.shader\" does not compile; drawing it in the error colour: "),
            1)
      << "said once, not every frame";

  std::string error;
  EXPECT_FALSE(Shader::Parse("#fragment\nvoid main() {}\n", error));
  EXPECT_EQ(error, "needs a #vertex and a #fragment section");
}

TEST_F(OffscreenTest, TransparentMaterialFadesWithItsAlpha) {
  camera = AddCamera(rt, {0, 0, -3}, {0, 0, 0});
  auto glass = Coloured({1, 1, 1, 1}, "Lit/Transparent");
  cube = AddBox(rt, "Pane", {0, 0, 0}, {1, 1, 0.1f}, glass);
  sun = AddSun(rt, {0, 0, 0});  // shining straight along the view
  double previous = 1e9;
  for (float alpha : {1.0f, 0.6f, 0.3f, 0.0f}) {
    glass->SetColour({1, 1, 1, alpha});
    Image img = Capture("fade");
    const uint8_t* c = img.At(kW / 2, kH / 2);
    // Distance of the pane's centre from the background colour shrinks with the alpha.
    double d = std::abs(c[0] - 48) + std::abs(c[1] - 76) + std::abs(c[2] - 120);
    EXPECT_LT(d, previous) << "alpha " << alpha;
    previous = d;
    if (alpha == 0.0f) {
      EXPECT_LT(d, 6) << "fully faded shows the background";
    }
  }
}

// A sky: the background colour straight up, the horizon colour at and below the horizon. An
// orthographic camera's rays are parallel: looking straight up it sees the sky overhead.
TEST_F(OffscreenTest, SkyFadesFromTheBackgroundOverheadToTheHorizon) {
  BuildScene();
  ground->SetActive(false);
  cube->SetActive(false);
  camera->sky = true;
  camera->backgroundColour = {0.0f, 0.0f, 1.0f, 1};
  camera->horizonColour = {1.0f, 1.0f, 1.0f, 1};
  camera->fieldOfView = 90.0f;
  camera->transform().SetPosition({0, 0, 0});
  camera->transform().SetRotation(common::Quaternion::Euler({-30.0f, 0, 0}));  // a little up
  Image img = Capture("sky-perspective");
  const uint8_t* top = img.At(kW / 2, 0);
  const uint8_t* horizon = img.At(kW / 2, kH * 3 / 4);  // 30 degrees below the centre of a 90-degree view
  const uint8_t* bottom = img.At(kW / 2, kH - 1);
  EXPECT_LT(top[0], 128) << "bluer overhead";
  EXPECT_GT(top[2], 200);
  EXPECT_GT(horizon[0], 220) << "the horizon colour at the horizon";
  EXPECT_GT(bottom[0], 240) << "below the horizon: the horizon colour";

  camera->orthographic = true;
  camera->transform().SetRotation(common::Quaternion::Euler({-90.0f, 0, 0}));
  Image up = Capture("sky-ortho-up");
  EXPECT_EQ(CountPixels(up, [](uint8_t r, uint8_t, uint8_t b) { return r < 8 && b > 245; }), kW * kH);

  camera->sky = false;
  camera->transform().SetRotation(common::Quaternion::Euler({0, 0, 0}));
  Image plain = Capture("sky-off");
  EXPECT_EQ(CountPixels(plain, [](uint8_t r, uint8_t g, uint8_t b) { return r < 5 && g < 5 && b > 250; }), kW * kH);
}

TEST_F(OffscreenTest, GreyscaleEffectSwitchesOnAndOff) {
  BuildScene();
  auto* grey = camera->object().AddComponent<GreyscaleEffect>();
  auto colourful = [](uint8_t r, uint8_t g, uint8_t b) { return std::abs(r - g) > 12 || std::abs(g - b) > 12; };
  EXPECT_EQ(CountPixels(Capture("grey-on"), colourful), 0);
  grey->SetEnabled(false);
  EXPECT_GT(CountPixels(Capture("grey-off"), colourful), kW * kH / 10);
}

TEST_F(OffscreenTest, OutlineEffectDrawsMarkedObjectsInItsLineColour) {
  BuildScene();
  auto* effect = camera->object().AddComponent<OutlineEffect>();
  effect->lineColour0 = {0, 1, 0, 1};
  auto green = [](uint8_t r, uint8_t g, uint8_t b) { return g > 240 && r < 15 && b < 15; };
  auto yellow = [](uint8_t r, uint8_t g, uint8_t b) { return r > 240 && g > 240 && b < 15; };
  EXPECT_EQ(CountPixels(Capture("outline-none"), green), 0) << "nothing is marked yet";
  auto* marker = cube->AddComponent<Outline>();
  int ring = CountPixels(Capture("outline-green"), green);
  EXPECT_GT(ring, 60);
  effect->lineColour0 = {1, 1, 0, 1};
  Image img = Capture("outline-yellow");
  EXPECT_EQ(CountPixels(img, green), 0);
  EXPECT_NEAR(CountPixels(img, yellow), ring, ring / 10);
  rt.Destroy(marker);
  EXPECT_EQ(CountPixels(Capture("outline-removed"), yellow), 0);
}

TEST_F(OffscreenTest, ShadowsFollowTheQualitySettingAndLightsSwitchOff) {
  BuildScene();
  // The ground right behind the cube, away from the sun, is where its shadow falls.
  auto shadowRegion = [](const Image& img) { return MeanLuma(img, kW / 2 + 20, kH / 2 + 5, kW / 2 + 45, kH / 2 + 25); };
  renderer->quality().SetShadows(ShadowQuality::All);
  Image soft = Capture("shadow-all");
  EXPECT_GT(renderer->lastFrameStats().shadowDrawCalls, 0);
  renderer->quality().SetShadows(ShadowQuality::Disable);
  Image none = Capture("shadow-off");
  EXPECT_EQ(renderer->lastFrameStats().shadowDrawCalls, 0);
  EXPECT_GT(shadowRegion(none), shadowRegion(soft) + 20) << "the shadow darkens the ground";
  renderer->quality().SetShadows(ShadowQuality::HardOnly);
  renderer->quality().SetShadowResolution(ShadowResolution::Low);
  Image hard = Capture("shadow-hard");
  EXPECT_LT(shadowRegion(hard), shadowRegion(none) - 20);

  double lit = MeanLuma(hard, 0, kH / 2, kW, kH);
  sun->SetOn(false);
  double dark = MeanLuma(Capture("sun-off"), 0, kH / 2, kW, kH);
  EXPECT_LT(dark, lit * 0.6) << "the ground is lit by the sun only while it is on";
  auto* lamp = rt.CreateObject("Lamp")->AddComponent<Light>();
  lamp->transform().SetPosition({0, 1.5f, -1.5f});
  lamp->range = 6;
  lamp->intensity = 2;
  EXPECT_GT(MeanLuma(Capture("lamp"), 0, kH / 2, kW, kH), dark + 10) << "a point light brightens the ground";
}

// Scene grounds often cast no shadow themselves; the shadow of what stands on them must still
// land on them, wherever the sun comes from. A piece of the fading shader that has not begun to
// fade casts its shadow as an opaque one does.
TEST_F(OffscreenTest, ShadowFallsOnAGroundThatCastsNone) {
  auto material = BuildShadowScene();
  auto at = [&](const Image& img, Vector3 world) {
    Vector3 s = camera->WorldToScreenPoint(world);
    int x = static_cast<int>(s.x), y = kH - 1 - static_cast<int>(s.y);
    const uint8_t* p = img.At(x, y);
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  };
  const Vector3 inShadow{1.1f, 0, 0}, sunny{-1.5f, 0, 0};
  struct Case {
    const char* shader;
    float alpha;
    bool shadow;
  };
  for (const Case& c : {Case{"Lit", 1.0f, true}, Case{"Lit/Transparent", 1.0f, true},
                        Case{"Lit/Transparent", 0.0f, false}}) {
    SCOPED_TRACE(std::string(c.shader) + " alpha " + std::to_string(c.alpha));
    material->SetShader(Shader::Find(c.shader));
    material->SetColour({0.9f, 0.1f, 0.1f, c.alpha});
    sun->transform().SetEulerAngles({40, 90, 0});
    Image shadowed = Capture("ground-shadow");
    if (!c.shadow) {
      EXPECT_EQ(renderer->lastFrameStats().shadowDrawCalls, 0) << "nothing casts";
      EXPECT_NEAR(at(shadowed, inShadow), at(shadowed, sunny), 6);
      continue;
    }
    EXPECT_GT(renderer->lastFrameStats().shadowDrawCalls, 0);
    EXPECT_LT(at(shadowed, inShadow), at(shadowed, sunny) - 25) << "the cube's shadow darkens the ground";
    sun->transform().SetEulerAngles({40, 270, 0});  // now towards -x
    Image turned = Capture("ground-shadow-turned");
    EXPECT_LT(at(turned, -inShadow), at(turned, -sunny) - 25);
    EXPECT_NEAR(at(turned, inShadow), at(turned, -sunny), 6) << "the old shadow is gone";
  }
}

// On flat ground under one sun the light has two levels, in and out of shadow. Hard shadows
// keep to those two; soft ones blend them along the shadow's edge (a few texels of a coarse
// map: the ground casts too, so the map spans all of it). The map has the size the shadow
// resolution asks for.
TEST_F(OffscreenTest, SoftShadowsHaveSoftEdgesAndTheMapFollowsTheShadowResolution) {
  ground = AddBox(rt, "Ground", {0, -0.5f, 0}, {30, 1, 30}, Coloured({0.6f, 0.6f, 0.6f, 1}));
  cube = AddBox(rt, "Cube", {0, 0.5f, 0}, {1, 1, 1}, Coloured({0.9f, 0.1f, 0.1f, 1}));
  cube->transform().SetEulerAngles({0, 30, 0});  // edges across the pixel grid
  camera = AddCamera(rt, {0, 6, -1}, {0.8f, 0, 0});
  sun = AddSun(rt, {40, 90, 0});
  auto inBetween = [&](const Image& img) {
    // Ground pixels whose light is clearly neither the shadow's nor the sun's.
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = img.At(x, y);
        if (Reddish(p[0], p[1], p[2])) continue;
        double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        if (l > 55 && l < 125) ++n;
      }
    return n;
  };
  renderer->quality().SetShadows(ShadowQuality::HardOnly);
  renderer->quality().SetShadowResolution(ShadowResolution::Low);
  int hard = inBetween(Capture("edge-hard"));
  renderer->quality().SetShadows(ShadowQuality::All);
  int soft = inBetween(Capture("edge-soft"));
  EXPECT_LT(hard, 20) << "a hard shadow has no in-between light";
  EXPECT_GT(soft, hard + 60) << "a soft shadow's edge blends";
  sun->shadows = LightShadows::Hard;
  EXPECT_LT(inBetween(Capture("edge-hard-light")), 20) << "a light with hard shadows stays hard";
  sun->shadows = LightShadows::Soft;

  struct Row {
    ShadowResolution resolution;
    int size;
  };
  for (Row r : {Row{ShadowResolution::Low, 512}, Row{ShadowResolution::Medium, 1024}, Row{ShadowResolution::High, 2048},
                Row{ShadowResolution::VeryHigh, 4096}}) {
    renderer->quality().SetShadowResolution(r.resolution);
    Capture("map-size");
    EXPECT_EQ(renderer->lastFrameStats().shadowMapSize, r.size) << ShadowResolutionName(r.resolution);
  }
  renderer->quality().SetShadows(ShadowQuality::Disable);
  Capture("map-none");
  EXPECT_EQ(renderer->lastFrameStats().shadowMapSize, 0);
}

// Two pieces of one fading material, drawn in one merged draw. The far piece reaches out
// towards the camera off screen, so by its box it counts as the nearer one and draws last: at
// full alpha the near piece must still hide it, as an opaque surface would. Once fading, the
// pair is one see-through solid: the near piece's surface shows what lies behind the pair (here
// the background), and the far piece stays hidden behind it.
TEST_F(OffscreenTest, FadingPiecesAtFullAlphaHideWhatIsBehindThem) {
  camera = AddCamera(rt, {0, 0, -3}, {0, 0, 0});
  auto tex = std::make_shared<Texture>(2, 1, Colour{1, 0, 0, 1});
  tex->SetPixel(1, 0, {0, 0, 1, 1});  // red on the left half, blue on the right
  tex->filterMode = FilterMode::Point;
  auto material = Coloured({1, 1, 1, 1}, "Lit/Transparent");
  material->SetMainTexture(tex);
  auto piece = [&](const char* name, float z, float u, bool reachOut) {
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    std::vector<Vector3> v = quad->vertices(), n = quad->normals();
    std::vector<int> t = quad->triangles();
    if (reachOut) {
      // A small copy of the first triangle 3.5 units nearer the camera, off to the side.
      for (int k = 0; k < 3; ++k) {
        v.push_back(v[static_cast<std::size_t>(t[static_cast<std::size_t>(k)])] * 0.1f + Vector3{3, 0, -3.5f});
        n.push_back(n.front());
        t.push_back(static_cast<int>(v.size()) - 1);
      }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetUV(std::vector<common::Vector2>(v.size(), {u, 0.5f}));
    mesh->SetTriangles(t);
    mesh->RecalculateBounds();
    engine::SceneObject* o = rt.CreateObject(name);
    o->transform().SetPosition({0, 0, z});
    o->AddComponent<MeshFilter>()->mesh = mesh;
    return o->AddComponent<MeshRenderer>();
  };
  MeshRenderer* nearRed = piece("Near red", 0, 0.25f, false);
  MeshRenderer* farBlue = piece("Far blue", 1, 0.75f, true);
  nearRed->SetSharedMaterial(material);
  farBlue->SetSharedMaterial(material);
  ASSERT_LT(farBlue->bounds().center.z, nearRed->bounds().center.z);
  sun = AddSun(rt, {0, 0, 0});
  auto centre = [&](const Image& img) { return img.At(kW / 2, kH / 2); };
  Image solid = Capture("pieces-solid");
  EXPECT_GT(centre(solid)[0], 150);
  EXPECT_LT(centre(solid)[2], 20) << "the far piece does not draw over the near one";
  material->SetColour({1, 1, 1, 0.5f});
  Image fading = Capture("pieces-fading");
  farBlue->SetEnabled(false);
  Image nearOnly = Capture("pieces-fading-near-only");
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre(fading)[k], centre(nearOnly)[k], 2) << "channel " << k;
  EXPECT_GT(centre(fading)[2], centre(solid)[2] + 30) << "half faded, the background shows through";
  EXPECT_GT(centre(fading)[0], 60);
}

TEST_F(OffscreenTest, VerticalSyncSetsTheSwapInterval) {
  BuildScene();
  for (int count : {1, 0, 1}) {
    renderer->quality().SetVSyncCount(count);
    rt.Tick(1.0f / 60.0f);
    EXPECT_EQ(renderer->swapInterval(), count);
  }
}

// A white unlit box on black: without multisampling every pixel is one or the other.
TEST_F(OffscreenTest, AntialiasingBlendsEdgePixels) {
  camera = AddCamera(rt, {0, 0, -4}, {0, 0, 0});
  camera->backgroundColour = {0, 0, 0, 1};
  cube = AddBox(rt, "Box", {0, 0, 0}, {1, 1, 1}, Coloured({1, 1, 1, 1}, "Unlit"));
  cube->transform().SetEulerAngles({0, 0, 17});
  auto between = [](uint8_t r, uint8_t, uint8_t) { return r > 20 && r < 235; };
  renderer->quality().SetAntiAliasing(0);
  EXPECT_EQ(CountPixels(Capture("aa-off"), between), 0);
  renderer->quality().SetAntiAliasing(4);
  EXPECT_GT(CountPixels(Capture("aa-4"), between), 40);
}

// Without multisampling the scene is drawn straight into the texture the screen is composed
// from, and the outline mask is only made when something is outlined: switching multisampling
// on and off again, and outlining afterwards, must still give the same picture as before.
TEST_F(OffscreenTest, TargetsSurviveSwitchingMultisamplingAndALateOutline) {
  BuildScene();
  renderer->quality().SetAntiAliasing(0);
  const Image before = Capture("targets-plain");
  EXPECT_GT(CountPixels(before, Reddish), 100);
  renderer->quality().SetAntiAliasing(4);
  const Image multisampled = Capture("targets-msaa");
  EXPECT_GT(CountPixels(multisampled, Reddish), 100);
  renderer->quality().SetAntiAliasing(0);
  const Image again = Capture("targets-plain-again");
  ASSERT_EQ(again.rgb.size(), before.rgb.size());
  EXPECT_TRUE(again.rgb == before.rgb) << "the single-sampled picture changed after multisampling was on";

  auto* effect = camera->object().AddComponent<OutlineEffect>();
  effect->lineColour0 = {0, 1, 0, 1};
  cube->AddComponent<Outline>();
  auto green = [](uint8_t r, uint8_t g, uint8_t b) { return g > 240 && r < 15 && b < 15; };
  EXPECT_GT(CountPixels(Capture("targets-outline"), green), 60);
}

// A 64 x 64 check of single texels on a quad that fills the view: reduced by one level the
// box filter leaves a flat grey.
TEST_F(OffscreenTest, TextureReductionSkipsTheFinestLevels) {
  camera = AddCamera(rt, {0, 0, -1}, {0, 0, 0});
  camera->orthographic = true;
  camera->orthographicSize = 0.5f;
  auto tex = std::make_shared<Texture>(64, 64, Colour{0, 0, 0, 1});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x + y) % 2) tex->SetPixel(x, y, {1, 1, 1, 1});
  tex->filterMode = FilterMode::Point;
  auto mat = Coloured({1, 1, 1, 1}, "Unlit");
  mat->SetMainTexture(tex);
  engine::SceneObject* quad = rt.CreateObject("Quad");
  quad->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive(PrimitiveType::Quad);
  quad->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  auto spread = [](const Image& img) {
    int lo = 255, hi = 0;
    for (int y = kH / 2 - 20; y < kH / 2 + 20; ++y)
      for (int x = kW / 2 - 20; x < kW / 2 + 20; ++x) {
        lo = std::min<int>(lo, img.At(x, y)[0]);
        hi = std::max<int>(hi, img.At(x, y)[0]);
      }
    return hi - lo;
  };
  renderer->quality().SetMasterTextureLimit(0);
  EXPECT_GT(spread(Capture("tex-full")), 200);
  renderer->quality().SetMasterTextureLimit(1);
  EXPECT_LT(spread(Capture("tex-half")), 8);
}

// Stripes across the view on a floor seen at a grazing angle: plain trilinear filtering picks
// a coarse level for the far floor and greys the stripes out; anisotropic filtering keeps them.
TEST_F(OffscreenTest, AnisotropicFilteringKeepsAGrazingTextureSharp) {
  camera = AddCamera(rt, {0, 0.6f, -5}, {0, 0, 5});
  camera->backgroundColour = {0, 0, 0, 1};
  auto tex = std::make_shared<Texture>(64, 64, Colour{0, 0, 0, 1});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (x % 8 < 4) tex->SetPixel(x, y, {1, 1, 1, 1});
  auto mat = Coloured({1, 1, 1, 1}, "Unlit");
  mat->SetMainTexture(tex);
  engine::SceneObject* floor = rt.CreateObject("Floor");
  floor->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive(PrimitiveType::Plane);
  floor->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  auto farContrast = [&](const Image& img) {
    // Mean distance from grey in a band of the far floor, just below the horizon.
    Vector3 s = camera->WorldToScreenPoint({0, 0, 3.5f});
    int y0 = kH - 1 - static_cast<int>(s.y);
    double sum = 0;
    int n = 0;
    for (int y = y0 - 2; y <= y0 + 2; ++y)
      for (int x = kW / 2 - 40; x < kW / 2 + 40; ++x, ++n) sum += std::abs(img.At(x, y)[0] - 128);
    return sum / n;
  };
  renderer->quality().SetAnisotropicFiltering(AnisotropicFiltering::Disable);
  double plain = farContrast(Capture("aniso-off"));
  renderer->quality().SetAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
  renderer->quality().SetAnisotropicFilteringLimits(16, 16);
  double sharp = farContrast(Capture("aniso-16"));
  EXPECT_GT(sharp, plain + 25) << "off " << plain << ", 16x " << sharp;
}

TEST_F(OffscreenTest, ExplosionShaderReadsItsRampPositionAndRadius) {
  camera = AddCamera(rt, {0, 0, -6}, {0, 0, 0});
  auto ramp = std::make_shared<Texture>(8, 1, Colour{1, 0, 0, 1});
  for (int x = 4; x < 8; ++x) ramp->SetPixel(x, 0, {1, 1, 0, 1});  // red when cool, yellow when hot
  ramp->wrapMode = WrapMode::Clamp;
  auto mat = std::make_shared<Material>(Shader::Find("Explosion"));
  mat->SetTexture("_RampTex", ramp);
  mat->SetVector("_SpherePos", {0, 0, 0, 0});
  engine::SceneObject* ball = rt.CreateObject("Fireball");
  ball->transform().SetLocalScale({3, 3, 3});
  ball->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive(PrimitiveType::Sphere);
  ball->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
  auto yellow = [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g > 200 && b < 60; };
  auto red = [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g < 60 && b < 60; };
  mat->SetFloat("_Radius", 1.5f);  // the surface sits on the radius: hot
  Image hot = Capture("boom-hot");
  mat->SetFloat("_Radius", -4.0f);  // far inside the surface: cool
  Image cool = Capture("boom-cool");
  EXPECT_GT(CountPixels(hot, yellow), CountPixels(hot, red));
  EXPECT_GT(CountPixels(cool, red), CountPixels(cool, yellow));
  EXPECT_GT(CountPixels(cool, red), 1000);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
}

TEST_F(OffscreenTest, CaptureFollowsTheScreenSizeAndScalesUp) {
  BuildScene();
  renderer->screen().SetResolution(200, 120, false);
  Image img = Capture("resized");
  EXPECT_EQ(img.width, 200);
  EXPECT_EQ(img.height, 120);
  EXPECT_GT(CountPixels(img, Reddish), 100);
  std::string path = TempPng("double");
  ASSERT_TRUE(renderer->CaptureScreenshot(path, 2));
  rt.Tick(1.0f / 60.0f);
  ASSERT_TRUE(LoadPng(path, img));
  EXPECT_EQ(img.width, 400);
  EXPECT_EQ(img.height, 240);
  EXPECT_FALSE(renderer->CaptureScreenshot(""));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "Screen capture needs a file name"));
}

// The window follows the screen settings: a listed resolution in full screen, then windowed.
TEST_F(OffscreenTest, ScreenSwitchesToAListedResolutionAndFullScreenOnAndOff) {
  BuildScene();
  Screen& s = renderer->screen();
  std::vector<Resolution> list = s.resolutions();
  ASSERT_FALSE(list.empty());
  for (std::size_t i = 1; i < list.size(); ++i) {
    const Resolution &a = list[i - 1], &b = list[i];
    EXPECT_TRUE(a.width < b.width || (a.width == b.width && a.height <= b.height)) << "smallest first";
  }
  const Resolution pick = list.front();
  EXPECT_GT(pick.refreshRate, 0);
  s.SetResolution(pick.width, pick.height, true, pick.refreshRate);
  Image full = Capture("screen-full");
  EXPECT_TRUE(s.fullScreen());
  EXPECT_EQ(full.width, pick.width);
  EXPECT_EQ(full.height, pick.height);
  EXPECT_EQ(camera->pixelWidth(), pick.width);
  s.SetFullScreen(false);
  Image windowed = Capture("screen-windowed");
  EXPECT_FALSE(s.fullScreen());
  EXPECT_EQ(windowed.width, pick.width) << "leaving full screen keeps the size";
  s.SetResolution(300, 160, false);
  Image small = Capture("screen-small");
  EXPECT_EQ(small.width, 300);
  EXPECT_EQ(small.height, 160);
  EXPECT_EQ(s.currentResolution().width, 300);
  EXPECT_GT(CountPixels(small, Reddish), 100) << "the cube is still drawn";
}

// Two thousand bricks, each with its own mesh like the wall kit makes them, sharing one
// material: merged into one batch, a handful of draw calls in all.
TEST_F(OffscreenTest, TwoThousandBricksTakeAtMostTwentyDrawCalls) {
  BuildScene();
  auto brickMat = Coloured({0.7f, 0.35f, 0.2f, 1});
  for (int i = 0; i < 2000; ++i) {
    engine::SceneObject* b = rt.CreateObject("Brick");
    b->transform().SetPosition({static_cast<float>(i % 50) * 0.42f - 10.0f, 0.1f + static_cast<float>(i / 50) * 0.2f, 4.0f});
    b->AddComponent<MeshFilter>()->mesh = Mesh::CreateBox({0.4f, 0.18f, 0.2f});
    b->AddComponent<MeshRenderer>()->SetSharedMaterial(brickMat);
  }
  camera->transform().SetPosition({0, 4, -22});
  camera->transform().LookAt({0, 4, 4});  // the whole wall in view, so nothing is culled
  Image img = Capture("bricks");
  const DrawStats& s = renderer->lastFrameStats();
  EXPECT_LE(s.drawCalls, 20);
  EXPECT_GE(s.objects, 2000);
  EXPECT_GT(CountPixels(img, [](uint8_t r, uint8_t g, uint8_t b) { return r > g + 8 && g > b; }), kW * kH / 12)
      << "the wall, in its own shade, fills the middle of the picture";
  // Bricks of one shape, each with its own mesh, draw as one kind; the picture is the same as
  // drawing each brick on its own.
  EXPECT_GE(s.instancedDraws, 1);
  renderer->SetBatching(false);
  Image alone = Capture("bricks-one-by-one");
  ASSERT_EQ(alone.rgb.size(), img.rgb.size());
  int differ = 0;
  for (std::size_t k = 0; k < img.rgb.size(); ++k)
    if (std::abs(int(img.rgb[k]) - int(alone.rgb[k])) > 1) ++differ;
  EXPECT_EQ(differ, 0);
}

TEST(OffscreenGlesTest, TheSameShadersRunOnAGlesContext) {
  engine::Runtime rt{Options()};
  RegisterRenderTypes(rt.types());
  RenderOptions o;
  o.width = kW;
  o.height = kH;
  o.preferGles = true;
  Renderer& r = InstallRenderer(rt, RenderMode::Offscreen, o);
  ASSERT_EQ(r.mode(), RenderMode::Offscreen);
  EXPECT_TRUE(r.isGles()) << r.glVersion();
  AddBox(rt, "Ground", {0, -0.5f, 0}, {20, 1, 20}, Coloured({0.6f, 0.6f, 0.6f, 1}));
  AddBox(rt, "Cube", {0, 0.5f, 0}, {1, 1, 1}, Coloured({0.9f, 0.1f, 0.1f, 1}));
  AddBox(rt, "Fading", {1.5f, 0.5f, 0}, {1, 1, 1}, Coloured({0.2f, 0.2f, 0.9f, 0.5f}, "Lit/Transparent"));
  Camera* cam = AddCamera(rt, {0, 2.5f, -4}, {0, 0.5f, 0});
  cam->object().AddComponent<OutlineEffect>();
  cam->object().AddComponent<GreyscaleEffect>()->strength = 0.0f;
  AddSun(rt, {60, 120, 0});
  std::string path = TempPng("gles");
  rt.Tick(0.016f);
  ASSERT_TRUE(r.CaptureScreenshot(path));
  rt.Tick(0.016f);
  Image img;
  ASSERT_TRUE(LoadPng(path, img));
  EXPECT_GT(CountPixels(img, Reddish), 300);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
  for (const auto& e : rt.log().Entries())
    if (e.level == common::LogLevel::Error) std::printf("log: %s\n", e.text.c_str());
}

TEST(NullRendererTest, EverythingWorksWithoutDrawingAndCaptureIsRefused) {
  engine::Runtime rt{Options()};
  RegisterRenderTypes(rt.types());
  Renderer& r = InstallRenderer(rt, RenderMode::Null);
  EXPECT_FALSE(r.drawing());
  AddBox(rt, "Cube", {0, 0.5f, 0}, {1, 1, 1}, Coloured({1, 0, 0, 1}));
  AddCamera(rt, {0, 2, -4}, {0, 0, 0});
  rt.Tick(0.016f);
  EXPECT_EQ(r.lastFrameStats().drawCalls, 0);
  EXPECT_FALSE(r.CaptureScreenshot(TempPng("null")));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "Screen capture to \"" + TempPng("null") +
                                                             "\" is not possible: nothing is drawn (no GL context)"));
  rt.Tick(0.016f);
}

}  // namespace

namespace {

TEST_F(OffscreenTest, ACaptureNeverWritesThroughALinkAtItsTemporaryName) {
  const std::string path = TempPng("linked");
  const std::string victim = path + ".victim";
  std::ofstream(victim) << "untouched";
  std::filesystem::remove(path + ".tmp");
  std::filesystem::create_symlink(victim, path + ".tmp");
  Image img = Capture("linked");
  EXPECT_GT(img.width, 0);
  std::ifstream in(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "untouched");
  std::filesystem::remove(path + ".tmp");
  std::filesystem::remove(victim);
}

// Bullet holes are drawn: a green hole on the grey ground in front of the camera, and five
// hundred of them cost no more draw calls than one.
TEST_F(OffscreenTest, BulletHolesAreDrawnOnTheirSurfaceInOneBatch) {
  BuildScene();
  auto* pool = rt.CreateObject("Holes")->AddComponent<BulletHolePool>();
  pool->material = Coloured({0.1f, 0.9f, 0.1f, 1});
  pool->size = 0.8f;
  pool->capacity = 600;
  Image before = Capture("holes-none");
  const int callsWithout = renderer->lastFrameStats().drawCalls;
  auto greenish = [](uint8_t r, uint8_t g, uint8_t b) { return g > 100 && g > r * 2 && g > b * 2; };
  EXPECT_EQ(CountPixels(before, greenish), 0);
  pool->Place({-1.2f, 0.0f, -0.8f}, {0, 1, 0}, ground);
  Image one = Capture("holes-one");
  EXPECT_GT(CountPixels(one, greenish), 100) << "the hole is not drawn";
  const int callsOne = renderer->lastFrameStats().drawCalls;
  for (int i = 0; i < 499; ++i) pool->Place({-3.0f + 0.012f * i, 0.0f, -1.5f}, {0, 1, 0}, ground);
  Capture("holes-500");
  EXPECT_LE(renderer->lastFrameStats().drawCalls - callsWithout, 2);
  EXPECT_LE(renderer->lastFrameStats().drawCalls, callsOne + 1);
}

}  // namespace

namespace {

// Particles are drawn as camera-facing discs in their colour, all effects of one material in
// one draw.
TEST_F(OffscreenTest, ParticlesAreDrawnInTheirColourAndShareOneDraw) {
  BuildScene();
  cube->SetActive(false);
  Image before = Capture("particles-none");
  const int callsWithout = renderer->lastFrameStats().drawCalls;
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  auto material = std::make_shared<Material>(rt.assets().Load<Shader>("shaders/Particle.shader", ctx));
  ASSERT_FALSE(material->shader()->isFallback);
  for (int i = 0; i < 20; ++i) {
    engine::SceneObject* o = rt.CreateObject("Sparks");
    o->SetActive(false);
    o->transform().SetPosition({-1.5f + 0.15f * i, 0.8f, 0});
    auto* e = o->AddComponent<ParticleEffect>();
    e->material = material;
    e->burst = 30;
    e->rate = 0;
    e->speed = 0.5f;
    e->lifetime = 10;
    e->startColour = e->endColour = {0.1f, 0.95f, 0.1f, 1};
    e->startSize = e->endSize = 0.3f;
    e->seed = i + 1;
    o->SetActive(true);
  }
  Image with = Capture("particles");
  auto greenish = [](uint8_t r, uint8_t g, uint8_t b) { return g > 100 && g > r * 2 && g > b * 2; };
  EXPECT_EQ(CountPixels(before, greenish), 0);
  EXPECT_GT(CountPixels(with, greenish), 500) << "the particles are not drawn";
  EXPECT_LE(renderer->lastFrameStats().drawCalls - callsWithout, 1);
}

}  // namespace

namespace {

// Pieces that fade one by one each hold their own copy of the material; drawn together they
// must look exactly as when each is drawn on its own, and cost a few draws instead of one each.
TEST_F(OffscreenTest, FadingPiecesShareABatchAndLookAsWhenDrawnOneByOne) {
  camera = AddCamera(rt, {0, 1.5f, -6}, {0, 1, 0});
  sun = AddSun(rt, {50, 30, 0});
  AddBox(rt, "Backdrop", {0, 1, 3}, {12, 6, 1}, Coloured({0.2f, 0.6f, 0.3f, 1}));
  auto shared = Coloured({0.8f, 0.4f, 0.2f, 1}, "Lit/Transparent");
  const int kPieces = 60;
  std::vector<MeshRenderer*> pieces;
  for (int i = 0; i < kPieces; ++i) {
    engine::SceneObject* o = rt.CreateObject("Piece");
    o->transform().SetPosition({static_cast<float>(i % 10) * 0.5f - 2.25f, static_cast<float>(i / 10) * 0.35f + 0.2f,
                                static_cast<float>(i % 3) * 0.2f});
    o->AddComponent<MeshFilter>()->mesh = Mesh::CreateBox({0.4f, 0.3f, 0.3f + 0.01f * static_cast<float>(i % 7)});
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    pieces.push_back(r);
  }
  // Every other piece fades on its own copy; the others stay solid on the shared material.
  for (int i = 0; i < kPieces; i += 2) {
    auto own = pieces[static_cast<std::size_t>(i)]->material();
    own->SetColour({0.8f, 0.4f, 0.2f, 0.15f + 0.8f * static_cast<float>(i) / kPieces});
  }
  renderer->SetBatching(true);
  Image together = Capture("fading-batched");
  const DrawStats batched = renderer->lastFrameStats();
  renderer->SetBatching(false);
  Image alone = Capture("fading-one-by-one");
  const DrawStats oneByOne = renderer->lastFrameStats();
  EXPECT_LE(batched.drawCalls, 10) << "fading copies keep their batch";
  EXPECT_GT(oneByOne.drawCalls, kPieces);
  ASSERT_EQ(together.rgb.size(), alone.rgb.size());
  int differ = 0, maxStep = 0;
  for (std::size_t k = 0; k < together.rgb.size(); ++k) {
    int step = std::abs(int(together.rgb[k]) - int(alone.rgb[k]));
    maxStep = std::max(maxStep, step);
    if (step > 1) ++differ;
  }
  EXPECT_EQ(differ, 0) << "largest step " << maxStep;
}

// A cube cut into eight pieces that fade together in front of a green wall must look like one
// whole cube fading at the same alpha: only its front surface blends over the wall, and none of
// the cut faces inside it show through.
TEST_F(OffscreenTest, AFadingCutCubeShowsOnlyItsFrontSurface) {
  camera = AddCamera(rt, {1.2f, 1.4f, -4}, {0, 0, 0});  // from the side, so inner faces would show
  sun = AddSun(rt, {30, 20, 0});
  AddBox(rt, "Wall", {0, 0, 3}, {12, 8, 1}, Coloured({0.1f, 0.7f, 0.2f, 1}));
  const Colour faded{0.9f, 0.2f, 0.1f, 0.5f};
  auto solid = Coloured({0.9f, 0.2f, 0.1f, 1}, "Lit/Transparent");
  std::vector<engine::SceneObject*> pieces;
  for (int i = 0; i < 8; ++i) {
    Vector3 at{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
    pieces.push_back(AddBox(rt, "Piece", at, {1, 1, 1}, solid));
    pieces.back()->GetComponent<MeshRenderer>()->material()->SetColour(faded);  // each its own copy
  }
  Image cut = Capture("cut-cube-fading");
  EXPECT_LE(renderer->lastFrameStats().drawCalls, 10) << "the pieces keep their batch";
  for (engine::SceneObject* p : pieces) p->SetActive(false);
  AddBox(rt, "Whole", {0, 0, 0}, {2, 2, 2}, Coloured(faded, "Lit/Transparent"));
  Image whole = Capture("whole-cube-fading");
  ASSERT_EQ(cut.rgb.size(), whole.rgb.size());
  int cubePixels = 0, differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t *a = cut.At(x, y), *b = whole.At(x, y);
      if (b[0] > b[1]) ++cubePixels;  // the red cube over the green wall
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 6) ++differ;
    }
  EXPECT_GT(cubePixels, kW * kH / 20) << "the cube is in view";
  EXPECT_LT(differ, cubePixels / 100) << "of " << cubePixels << " cube pixels";
}

// Two broken objects whose pieces lie among each other: a piece of the other object lies,
// by depth, between two pieces of the first, off to the side. The first object's pieces still
// draw as one see-through solid, so its far piece stays hidden behind its near one.
TEST_F(OffscreenTest, FadingPiecesOfTwoObjectsAmongEachOtherStillHideTheirOwnInsides) {
  camera = AddCamera(rt, {0, 0, -4}, {0, 0, 0});
  sun = AddSun(rt, {0, 0, 0});
  AddBox(rt, "Wall", {0, 0, 4}, {12, 8, 1}, Coloured({0.1f, 0.7f, 0.2f, 1}));
  auto first = Coloured({0.9f, 0.2f, 0.1f, 0.5f}, "Lit/Transparent");
  auto other = Coloured({0.2f, 0.2f, 0.9f, 0.5f}, "Lit/Transparent");
  engine::SceneObject* far = AddBox(rt, "Far", {0, 0, 1}, {1, 1, 1}, first);
  AddBox(rt, "Near", {0, 0, -0.5f}, {1, 1, 1}, first);
  AddBox(rt, "Between", {1.6f, 0, 0.3f}, {0.5f, 0.5f, 0.5f}, other);
  Image all = Capture("two-objects-fading");
  far->SetActive(false);
  Image withoutFar = Capture("two-objects-fading-without-far");
  const uint8_t *a = all.At(kW / 2, kH / 2), *b = withoutFar.At(kW / 2, kH / 2);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 2) << "channel " << k;
}

// A fading piece's shadow fades with it: half faded, lighter than a solid piece's; faded out,
// none. Measured as the mean light of a patch, for hard and for soft shadows.
TEST_F(OffscreenTest, AFadingPiecesShadowFadesWithIt) {
  auto material = BuildShadowScene();
  auto patch = [&](const Image& img, Vector3 world) {
    Vector3 s = camera->WorldToScreenPoint(world);
    int cx = static_cast<int>(s.x), cy = kH - 1 - static_cast<int>(s.y);
    double sum = 0;
    int n = 0;
    for (int y = cy - 4; y <= cy + 4; ++y)
      for (int x = cx - 4; x <= cx + 4; ++x, ++n) {
        const uint8_t* p = img.At(x, y);
        sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      }
    return sum / n;
  };
  auto darkening = [&](const char* shader, float alpha) {
    material->SetShader(Shader::Find(shader));
    material->SetColour({0.9f, 0.1f, 0.1f, alpha});
    Image img = Capture("fading-shadow");
    return patch(img, {-1.1f, 0, 0}) - patch(img, {1.1f, 0, 0});  // sunny side less shadow side
  };
  for (ShadowQuality q : {ShadowQuality::HardOnly, ShadowQuality::All}) {
    SCOPED_TRACE(q == ShadowQuality::All ? "soft" : "hard");
    renderer->quality().SetShadows(q);
    const double solid = darkening("Lit", 1.0f);
    const double half = darkening("Lit/Transparent", 0.5f);
    const double gone = darkening("Lit/Transparent", 0.0f);
    EXPECT_GT(solid, 25) << "a solid piece's shadow";
    EXPECT_GT(half, solid * 0.25) << "half faded still casts";
    EXPECT_LT(half, solid * 0.75) << "half faded casts a lighter shadow";
    EXPECT_NEAR(gone, 0, 3) << "faded out casts none";
  }
}

// A batch is kept while its members stand still and rebuilt when one of them moves.
TEST_F(OffscreenTest, MergedBatchesAreRebuiltOnlyWhenAMemberMoves) {
  camera = AddCamera(rt, {0, 1, -6}, {0, 1, 0});
  sun = AddSun(rt, {50, 30, 0});
  auto shared = Coloured({0.8f, 0.4f, 0.2f, 1});
  std::vector<engine::SceneObject*> bricks;
  for (int i = 0; i < 5; ++i) {
    engine::SceneObject* o = rt.CreateObject("Brick");
    o->transform().SetPosition({static_cast<float>(i) * 0.5f - 1, 1, 0});
    o->AddComponent<MeshFilter>()->mesh = Mesh::CreateBox({0.4f, 0.2f, 0.2f});
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    bricks.push_back(o);
  }
  rt.Tick(1.0f / 60.0f);
  EXPECT_GT(renderer->lastFrameStats().batchRebuilds, 0);
  rt.Tick(1.0f / 60.0f);
  EXPECT_EQ(renderer->lastFrameStats().batchRebuilds, 0) << "nothing moved";
  EXPECT_GT(renderer->lastFrameStats().batches, 0);
  bricks[2]->transform().SetPosition({0, 1.5f, 0});
  rt.Tick(1.0f / 60.0f);
  EXPECT_GT(renderer->lastFrameStats().batchRebuilds, 0) << "a member moved";
  rt.Tick(1.0f / 60.0f);
  EXPECT_EQ(renderer->lastFrameStats().batchRebuilds, 0);
  rt.Destroy(bricks[4]);  // gone at the end of this frame
  rt.Tick(1.0f / 60.0f);
  rt.Tick(1.0f / 60.0f);
  EXPECT_GT(renderer->lastFrameStats().batchRebuilds, 0) << "a member went";
  rt.Tick(1.0f / 60.0f);
  EXPECT_EQ(renderer->lastFrameStats().batchRebuilds, 0) << "settled after a member went";
}

// The capture is read back a band of rows at a time and written as it is encoded: the file must
// still hold exactly what the screen shows, at an odd width and scaled up, and a capture that
// cannot be written must say why and leave nothing behind.
TEST_F(OffscreenTest, CaptureFileHoldsExactlyTheScreensPixels) {
  BuildScene();
  constexpr int w = 201, h = 117;
  renderer->screen().SetResolution(w, h, false);
  rt.Tick(1.0f / 60.0f);
  const std::string one = TempPng("exact"), three = TempPng("exact-x3");
  ASSERT_TRUE(renderer->CaptureScreenshot(one));
  ASSERT_TRUE(renderer->CaptureScreenshot(three, 3));
  rt.Tick(1.0f / 60.0f);
  ASSERT_EQ(renderer->capturesWritten(), 2);
  // The offscreen surface keeps the frame after it is shown, so it can be read again here.
  std::vector<uint8_t> screen(static_cast<std::size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());

  auto load = [](const std::string& path, int& pw, int& ph) {
    int n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &pw, &ph, &n, 4);
    std::vector<uint8_t> px;
    if (data) px.assign(data, data + static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4);
    stbi_image_free(data);
    return px;
  };
  int w1 = 0, h1 = 0, w3 = 0, h3 = 0;
  const std::vector<uint8_t> px1 = load(one, w1, h1), px3 = load(three, w3, h3);
  ASSERT_EQ(w1, w);
  ASSERT_EQ(h1, h);
  ASSERT_EQ(w3, 3 * w);
  ASSERT_EQ(h3, 3 * h);
  int differing = 0, red = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &screen[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];  // GL rows from the bottom
      const uint8_t* p = &px1[(static_cast<std::size_t>(y) * w + x) * 4];
      if (p[0] != s[0] || p[1] != s[1] || p[2] != s[2] || p[3] != 255) ++differing;
      if (Reddish(p[0], p[1], p[2])) ++red;
      for (int k = 0; k < 9; ++k) {
        const uint8_t* q = &px3[(static_cast<std::size_t>(3 * y + k / 3) * (3 * w) + 3 * x + k % 3) * 4];
        if (std::memcmp(p, q, 4) != 0) ++differing;
      }
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(red, 100) << "the cube shows, so the comparison is not of an empty screen";

  const std::string nowhere = TempPng("missing-folder/inside");
  ASSERT_TRUE(renderer->CaptureScreenshot(nowhere));
  rt.Tick(1.0f / 60.0f);
  EXPECT_EQ(renderer->capturesWritten(), 2);
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "Cannot write screen capture \"" + nowhere +
                                                             "\": cannot open the file for writing: No such file or directory"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(one).parent_path() / "missing-folder"));
}

}  // namespace
