// A renderer's own material copy, made on first use, against the shared material.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"

using namespace engine::render;
using common::Colour;

namespace {

// Sets up two boxes that draw with one shared material, so each test can see whether a change to
// one of them reaches the other.
class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes(rt.types());
    InstallRenderer(rt, RenderMode::Null);
    // The shader is one that can blend, and name, colour and a float are set before the boxes
    // exist, so that a copy can be checked against known values.
    shared = std::make_shared<Material>(Shader::Find("Lit/Transparent"));
    shared->name = "Piece";
    shared->SetColour({1, 1, 1, 1});
    shared->SetFloat("_Glossiness", 0.3f);
    a = Piece("A");
    b = Piece("B");
  }
  MeshRenderer* Piece(const char* name) {
    return rendertest::AddBox(rt, name, {}, {1, 1, 1}, shared)->GetComponent<MeshRenderer>();
  }
  engine::Runtime rt{rendertest::Options()};
  std::shared_ptr<Material> shared;
  MeshRenderer* a = nullptr;
  MeshRenderer* b = nullptr;
};

TEST_F(MaterialTest, FirstWriteThroughMaterialMakesAnOwnCopy) {
  // Just asking for material() makes the copy, before anything is written. Code that only wants to
  // read should use sharedMaterial(), or it separates the renderer from the others.
  std::shared_ptr<Material> own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own) << "later calls give the same copy";
  EXPECT_EQ(a->sharedMaterial(), own) << "the copy is what the renderer draws with";
  EXPECT_EQ(own->name, "Piece (Instance)");
  EXPECT_FLOAT_EQ(own->GetFloat("_Glossiness"), 0.3f) << "the copy starts with the shared values";
  EXPECT_TRUE(own->isTransparent());

  // Fading one piece leaves the other and the shared material alone.
  Colour c = own->colour();
  // c is a separate value, so the change reaches the material only through SetColour(): 1 - 0.001
  // gives 0.999 on this piece, while the shared one stays at 1.
  c.a -= 0.001f;
  own->SetColour(c);
  EXPECT_FLOAT_EQ(a->material()->colour().a, 0.999f);
  EXPECT_FLOAT_EQ(shared->colour().a, 1.0f);
  EXPECT_EQ(b->sharedMaterial(), shared);
  // Reading b's sharedMaterial() in the line above has not given it a copy of its own.
  EXPECT_FALSE(b->hasOwnMaterial());
}

TEST_F(MaterialTest, SharedMaterialChangesShowOnEveryRendererThatSharesIt) {
  // Ghosts: one material object given to every renderer on purpose.
  a->SetMaterial(shared);
  b->SetMaterial(shared);
  a->sharedMaterial()->SetColour({0, 1, 0, 0.5f});
  EXPECT_EQ(b->sharedMaterial()->colour(), (Colour{0, 1, 0, 0.5f}));
  // After SetMaterial() the given object counts as the renderer's own, so writing through
  // material() changes every renderer that was given the same one.
  EXPECT_EQ(a->material(), shared) << "a material given with SetMaterial is not copied again";
  EXPECT_EQ(b->material(), shared);
}

TEST_F(MaterialTest, ACloneSharesUntilItWritesAndThenCopiesForItself) {
  auto own = a->material();
  engine::SceneObject* clone = rt.Instantiate(a->object());
  auto* cr = clone->GetComponent<MeshRenderer>();
  // The clone begins with the original's own copy and not with the material both boxes started
  // from. Its first call to material() then makes another copy, so turning the clone red leaves
  // the original white.
  EXPECT_EQ(cr->sharedMaterial(), own);
  auto cloneOwn = cr->material();
  EXPECT_NE(cloneOwn, own);
  cloneOwn->SetColour({1, 0, 0, 1});
  EXPECT_EQ(own->colour(), (Colour{1, 1, 1, 1}));
}

// Which materials blend with what is behind them and which cast shadows.
TEST_F(MaterialTest, FadingMaterialsDrawOpaqueUntilTheyFadeAndCastShadowsUntilFadedOut) {
  // One of the four pixels is half clear, which is enough to make a material blend even when its
  // colour has alpha 1.
  auto seeThrough = std::make_shared<Texture>(2, 2, Colour{1, 1, 1, 1});
  seeThrough->SetPixel(1, 1, {1, 1, 1, 0.5f});
  // Shader, alpha and texture go in; whether it blends and whether it casts a shadow come out. The
  // two answers are separate: "Lit/Transparent" blends from alpha 0.999 down but keeps its shadow
  // until alpha 0, while "Explosion" blends and casts none even at alpha 1.
  struct Case {
    const char* shader;
    float alpha;
    bool translucentTexture;
    bool blended;
    bool shadows;
  } cases[] = {
      {"Lit", 1.0f, false, false, true},
      {"Lit", 0.2f, false, false, true},  // the opaque shader ignores alpha
      {"Lit/Transparent", 1.0f, false, false, true},
      {"Lit/Transparent", 1.0f, true, true, true},
      {"Lit/Transparent", 0.999f, false, true, true},
      {"Lit/Transparent", 0.51f, false, true, true},
      {"Lit/Transparent", 0.5f, false, true, true},  // half of its shadow
      {"Lit/Transparent", 0.0f, false, true, false},
      {"Explosion", 1.0f, false, true, false},
  };
  for (const Case& c : cases) {
    Material m(Shader::Find(c.shader));
    m.SetColour({1, 1, 1, c.alpha});
    if (c.translucentTexture) m.SetMainTexture(seeThrough);
    EXPECT_EQ(m.drawsBlended(), c.blended) << c.shader << " alpha " << c.alpha;
    EXPECT_EQ(m.castsShadows(), c.shadows) << c.shader << " alpha " << c.alpha;
  }
  EXPECT_FALSE(Material::MagentaFallback()->castsShadows());
  // The texture's answer follows its pixels.
  seeThrough->SetPixel(1, 1, {1, 1, 1, 1});
  // The only half-clear pixel is solid again, so an answer remembered from the checks above would
  // be wrong here.
  EXPECT_FALSE(seeThrough->hasTranslucentTexels());
}

TEST_F(MaterialTest, NamedPropertiesKeepTheirKinds) {
  Material m(Shader::Find("Explosion"));
  auto ramp = std::make_shared<Texture>(4, 1, Colour{1, 0.5f, 0, 1});
  m.SetTexture("_RampTex", ramp);
  m.SetVector("_SpherePos", {1, 2, 3, 0});
  m.SetFloat("_Radius", 1.0f);
  EXPECT_EQ(m.GetTexture("_RampTex"), ramp);
  EXPECT_EQ(m.GetVector("_SpherePos"), (Vector4{1, 2, 3, 0}));
  EXPECT_FLOAT_EQ(m.GetFloat("_Radius"), 1.0f);
  EXPECT_TRUE(m.HasProperty("_Radius"));
  EXPECT_FALSE(m.HasProperty("_Missing"));
  // A missing float reads as 0, the same as a stored 0; HasProperty() is what tells the two apart.
  // A missing texture reads as null.
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.0f);
  EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
  // A copy (the explosion effect makes one so each explosion has its own) is independent.
  Material copy(m);
  copy.SetFloat("_Radius", 3.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Radius"), 1.0f);
  // The copy has its own values but points to the same texture object, so changing that texture's
  // pixels would show in both materials.
  EXPECT_EQ(copy.GetTexture("_RampTex"), ramp);
}

}  // namespace
