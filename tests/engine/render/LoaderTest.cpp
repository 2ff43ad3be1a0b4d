// Content files for meshes, materials, textures and shaders, good and bad.
#include <gtest/gtest.h>

#include <fstream>

#include "RenderTestUtil.h"
#include "common/TestRuntime.h"
#include "engine/core/SceneReader.h"

using namespace engine::render;

namespace {

// Gives each test a content folder of its own and a runtime that reads from it and captures its
// log. Tests write their files first and then load them by a path relative to that folder.
class LoaderTest : public ::testing::Test {
 protected:
  // The folder is created before the runtime that is given its path. Render types are registered
  // before any test loads a scene that names them.
  void SetUp() override {
    std::filesystem::create_directories(dir / "meshes");
    rt = std::make_unique<engine::Runtime>(test_support::CapturedLog(dir.string()));
    RegisterRenderTypes(rt->types());
    InstallRenderer(*rt, RenderMode::Null);
  }
  void TearDown() override {
    // Ends the runtime while its content folder still exists.
    rt.reset();
  }
  // Creates the folders on the way and replaces a file of the same name, which the scene test uses
  // to swap a bad scene for a good one. The text is written in binary mode, so image bytes pass
  // through unchanged.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel, std::ios::binary) << text;
  }
  // Loads one asset outside a scene, with a fresh read context for each call. Results are still
  // shared between calls, because the cache belongs to the runtime's assets and not to the
  // context.
  template <class T>
  std::shared_ptr<T> Load(const std::string& path) {
    engine::ReadContext ctx = engine::ReadContext::Detached(*rt);
    return rt->assets().Load<T>(path, ctx);
  }
  // True for exactly one matching error line, so a problem that is reported twice fails the test
  // just like one that is not reported.
  bool LoggedError(const std::string& part) {
    return rendertest::CountLogLines(rt->log(), common::LogLevel::Error, part) == 1;
  }

  test_support::TempFolder tmp;
  // Built from tmp, so it must stay declared after it; members are initialised in the order they
  // are declared. The runtime comes last and is therefore also destroyed first.
  const std::filesystem::path dir{tmp.path()};
  std::unique_ptr<engine::Runtime> rt;
};

TEST_F(LoaderTest, MeshFileAndPrimitives) {
  Write("meshes/tri.json", R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "uv": [0,0, 1,0, 0,1], "triangles": [0,2,1]})");
  auto m = Load<Mesh>("meshes/tri.json");
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->isFallback);
  EXPECT_EQ(m->vertexCount(), 3);
  EXPECT_EQ(m->normals().size(), 3u) << "normals are computed when the file has none";
  // The largest x, y and z over the corners (0,0,0), (1,0,0) and (0,1,0), which gives (1,1,0).
  EXPECT_EQ(m->bounds().Max(), (common::Vector3{1, 1, 0}));
  EXPECT_EQ(Load<Mesh>("meshes/tri.json"), m) << "loaded once per path";
  // The "primitive:" prefix names a built-in shape, so no file has to be written for it.
  auto s = Load<Mesh>("primitive:Sphere");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "Sphere");
}

// Goes through the ways a mesh can fail: no file, no JSON, an index past the last vertex, a vertex
// list of 5 numbers, a text among the numbers and an unknown primitive. In each case the caller
// still gets a mesh that can be drawn.
TEST_F(LoaderTest, BadMeshFilesGiveOneErrorNamingTheFileAndAMagentaCube) {
  struct Case {
    const char* file;
    const char* text;  // null: no file at all
    const char* reason;
  };
  const Case cases[] = {
      {"meshes/missing.json", nullptr, "Mesh \"meshes/missing.json\" cannot be read (cannot open it)"},
      {"meshes/garbage.json", "{not json", "Mesh \"meshes/garbage.json\" cannot be read (not a JSON object)"},
      {"meshes/index.json", R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,5]})",
       "triangle index 5 is outside the 3 vertices"},
      {"meshes/ragged.json", R"({"vertices": [0,0,0, 1,0], "triangles": []})", "not a multiple of 3"},
      {"meshes/nan.json", R"({"vertices": [0,0,0, 1,0,"x", 0,1,0], "triangles": [0,1,2]})", "not a finite number"},
      {"primitive:Cone", nullptr, "Mesh \"primitive:Cone\" cannot be read (no such primitive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.text) Write(c.file, c.text);
    auto m = Load<Mesh>(c.file);
    ASSERT_TRUE(m) << "a stand-in, never nothing";
    EXPECT_TRUE(m->isFallback);
    EXPECT_FALSE(m->triangles().empty());
    EXPECT_TRUE(LoggedError(c.reason)) << c.reason;
    // Counted by file name as well as by reason, so a second error about the same file in other
    // words would also be caught.
    EXPECT_EQ(rendertest::CountLogLines(rt->log(), common::LogLevel::Error, c.file), 1);
  }
}

TEST_F(LoaderTest, MaterialFileWithTexturesAndNamedProperties) {
  // A 2 x 1 PNG written by the capture code's encoder would do; stb_image reads BMP too.
  const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0,
                               0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0};
  // The size is passed along because the data contains zero bytes, which would end a string made
  // from the pointer alone.
  Write("textures/ramp.bmp", std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
  Write("materials/boom.json", R"({"shader": "Explosion", "colour": [1, 0.5, 0.25, 0.8],
      "floats": {"_Radius": 1.5}, "vectors": {"_SpherePos": [1, 2, 3, 0]},
      "textures": {"_RampTex": "textures/ramp.bmp"}, "renderQueue": 10})");
  auto m = Load<Material>("materials/boom.json");
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->isFallback);
  EXPECT_EQ(m->shader()->name, "Explosion");
  // The file does not ask for blending; it follows from the chosen shader.
  EXPECT_TRUE(m->isTransparent());
  EXPECT_EQ(m->colour(), (common::Colour{1, 0.5f, 0.25f, 0.8f}));
  EXPECT_FLOAT_EQ(m->GetFloat("_Radius"), 1.5f);
  EXPECT_EQ(m->GetVector("_SpherePos"), (Vector4{1, 2, 3, 0}));
  EXPECT_EQ(m->renderQueue, 10);
  auto ramp = m->GetTexture("_RampTex");
  ASSERT_TRUE(ramp);
  EXPECT_FALSE(ramp->isFallback);
  EXPECT_EQ(ramp->width(), 2);
  EXPECT_EQ(ramp->height(), 1);
  EXPECT_EQ(rt->log().CountLevel(common::LogLevel::Error), 0);
}

TEST_F(LoaderTest, MissingTextureAndShaderGiveErrorsAndMagentaStandIns) {
  Write("materials/bad.json", R"({"shader": "shaders/none.shader", "mainTexture": "textures/none.png", "colour": [1,1,1,1]})");
  Write("textures/broken.png", "this is not an image");
  auto m = Load<Material>("materials/bad.json");
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->shader()->isFallback);
  ASSERT_TRUE(m->mainTexture());
  EXPECT_TRUE(m->mainTexture()->isFallback);
  EXPECT_EQ(m->mainTexture()->GetPixel(0, 0), (common::Colour{1, 0, 1, 1}));
  EXPECT_TRUE(LoggedError("Shader \"shaders/none.shader\" cannot be read (cannot open it)"));
  EXPECT_TRUE(LoggedError("Texture \"textures/none.png\" cannot be read (cannot open it)"));
  auto broken = Load<Texture>("textures/broken.png");
  EXPECT_TRUE(broken->isFallback);
  EXPECT_TRUE(LoggedError("Texture \"textures/broken.png\" cannot be read (not a readable image"));
  auto missing = Load<Material>("materials/none.json");
  EXPECT_TRUE(missing->isFallback);
  EXPECT_TRUE(LoggedError("Material \"materials/none.json\" cannot be read (cannot open it)"));
  // The key is spelt "color", while the loader knows "colour". An unknown key gives a warning, not
  // an error.
  Write("materials/typo.json", R"({"shader": "Lit", "color": [1,0,0,1]})");
  Load<Material>("materials/typo.json");
  EXPECT_TRUE(rt->log().Contains(common::LogLevel::Warning, "Material \"materials/typo.json\": unknown key \"color\""));
  // A member of the wrong kind is named, never an uncaught exception.
  Write("materials/kinds.json", R"({"shader": 5, "name": ["x"], "colour": [1,1,1,1]})");
  auto kinds = Load<Material>("materials/kinds.json");
  ASSERT_TRUE(kinds);
  EXPECT_TRUE(rt->log().Contains(common::LogLevel::Warning, "Material \"materials/kinds.json\": \"shader\" should be a text, not 5"));
  // The name given in the file is a list and cannot be used, so the material is called by its
  // path.
  EXPECT_EQ(kinds->name, "materials/kinds.json");
}

TEST_F(LoaderTest, SceneFileWithRenderComponents) {
  Write("materials/red.json", R"({"colour": [1, 0, 0, 1]})");
  Write("scenes/S.json", R"({"objects": [
    {"id": "cam", "name": "Cam", "tag": "MainCamera",
     "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 3, "rect": [0, 0, 0.5, 1]}}]},
    {"id": "sun", "components": [{"type": "Light", "fields": {"lightType": "Directional", "shadows": "Hard"}}]},
    {"id": "box", "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
                                 {"type": "MeshRenderer", "fields": {"material": "materials/red.json"}},
                                 {"type": "Outline"}]},
    {"id": "lamp", "components": [{"type": "Light", "fields": {"lightType": "Bulb"}}]}
  ]})");
  Write("scenes/build.json", R"({"scenes": ["S"]})");
  // The build list has to be on disk before this call, and the call comes before scenes are loaded
  // by name.
  rt->scenes().LoadBuildList();
  EXPECT_FALSE(rt->scenes().LoadNow("S")) << "the unknown light type stops the load";
  EXPECT_TRUE(LoggedError("expected one of \"Directional\", \"Point\", got \"Bulb\""));
  Write("scenes/S.json", R"({"objects": [
    {"id": "cam", "name": "Cam", "tag": "MainCamera",
     "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 3, "rect": [0, 0, 0.5, 1]}}]},
    {"id": "sun", "components": [{"type": "Light", "fields": {"lightType": "Directional", "shadows": "Hard"}}]},
    {"id": "box", "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
                                 {"type": "MeshRenderer", "fields": {"material": "materials/red.json"}}]}
  ]})");
  ASSERT_TRUE(rt->scenes().LoadNow("S"));
  Camera* cam = Camera::main(*rt);
  ASSERT_TRUE(cam);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 3.0f);
  // The rect covers half the width of the 1280 pixel screen, which gives 640 and shows that the
  // four numbers were read in the right places.
  EXPECT_EQ(cam->pixelWidth(), 640);
  auto* light = rt->FindObjectOfType<Light>();
  ASSERT_TRUE(light);
  EXPECT_EQ(light->lightType, LightType::Directional);
  EXPECT_EQ(light->shadows, LightShadows::Hard);
  auto* r = rt->FindObjectOfType<MeshRenderer>();
  ASSERT_TRUE(r && r->sharedMaterial());
  EXPECT_EQ(r->sharedMaterial()->colour(), (common::Colour{1, 0, 0, 1}));
  // The refused first scene also had a box with a renderer, so a count of one shows that nothing
  // of it stayed behind.
  EXPECT_EQ(RendererOf(*rt).renderers().size(), 1u);
}

}  // namespace

namespace {

TEST_F(LoaderTest, AssetPathsCannotLeaveTheContentFolder) {
  // A real mesh just outside the content folder: reachable by "../" if paths were not checked.
  const std::filesystem::path outside = dir.parent_path() / ("outside-mesh-" + std::to_string(::getpid()) + ".json");
  // The file is a complete, valid mesh, so if the load fails it can only be because of the path
  // and not because of the contents.
  std::ofstream(outside) << R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,2,1]})";
  Write("scenes/build.json", R"({"scenes": ["S"]})");
  Write("scenes/S.json", R"({"objects": [{"components": [{"type": "MeshFilter", "fields": {"mesh": "../)" +
                             outside.filename().string() + R"("}}]}]})");
  rt->scenes().LoadBuildList();
  EXPECT_FALSE(rt->scenes().LoadNow("S"));
  EXPECT_TRUE(LoggedError("scenes/S.json: /objects/0/components/0/fields/mesh: asset path \"../" +
                          outside.filename().string() + "\" refused: the path leaves the content folder"));
  EXPECT_EQ(Load<Mesh>(outside.string()), nullptr);  // an absolute path neither
  // The file lies beside the test's own folder, so it is removed by hand. The checks above are
  // EXPECT, which carry on after a failure and so still reach this line.
  std::filesystem::remove(outside);
}

TEST_F(LoaderTest, AnImageThatClaimsAHugePictureIsRefusedBeforeDecoding) {
  // A PNG signature and header for 10000 x 10000 pixels (400 MB decoded), and nothing else.
  auto be32 = [](uint32_t v) {
    // Writes the highest byte first, as PNG stores its numbers: 10000 is 0x2710 and becomes the
    // bytes 00 00 27 10.
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  // The header's data is 13 bytes long: 4 for the width, 4 for the height and the 5 that follow.
  // Those 5 are given with their length because they include zeros, which would otherwise cut the
  // string short.
  png += be32(13) + "IHDR" + be32(10000) + be32(10000) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
  Write("textures/huge.png", png);
  auto t = Load<Texture>("textures/huge.png");
  // The claimed 10000 pixels exceed the limit of 8192 on a side, so the numbers in the header
  // alone decide and no memory for the full picture is needed.
  ASSERT_TRUE(t);  // the magenta stand-in
  EXPECT_TRUE(LoggedError("Texture \"textures/huge.png\" cannot be read (the image is 10000 x 10000 pixels, larger "
                          "than 8192 on a side); showing magenta instead"));
}

}  // namespace
