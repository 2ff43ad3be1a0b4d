/*
 * Exercises ParsePart, IsSafeName and Build through their public results. The build test runs one
 * three-part recipe four times: twice unchanged to compare the dumps, once with another seed and
 * once whole. Its checks read components by position, so they depend on the order in which Build
 * appends them.
 */
#include <gtest/gtest.h>

#include "FractureWriter.h"

namespace {

TEST(FracturePart, ParsesShapesAndRefusesBadText) {
  std::string error;
  auto box = fracture::ParsePart("box size=2,1,0.5 pieces=6 at=0,1,-2", error);
  ASSERT_TRUE(box) << error;
  EXPECT_EQ(box->shape, fracture::Part::Shape::Box);
  EXPECT_EQ(box->size.x, 2);
  EXPECT_EQ(box->size.z, 0.5);
  EXPECT_EQ(box->pieces, 6);
  EXPECT_EQ(box->at.z, -2);

  // One fault each: no shape, unknown shape, two numbers for three, a negative size, a non-number,
  // a count below 1, a fractional count, an unknown key, a missing equals sign.
  const char* bad[] = {"", "cone radius=1", "box size=1,1", "box size=1,-1,1", "cylinder radius=abc",
                       "sphere pieces=0", "sphere pieces=2.5", "box colour=red", "box size"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Cleared so that each text has to set its own message.
    error.clear();
    EXPECT_FALSE(fracture::ParsePart(text, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(FractureName, OnlyPlainNamesReachFilePaths) {
  EXPECT_TRUE(fracture::IsSafeName("Pillar_2"));
  for (const char* name : {"", "../evil", "a/b", "a b", "x.json", "C:"}) EXPECT_FALSE(fracture::IsSafeName(name)) << name;
}

TEST(FractureBuild, TemplateHasOnePieceObjectPerCellAndIsRepeatable) {
  fracture::Recipe r;
  r.name = "Statue";
  r.seed = 11;
  r.material = "materials/stone.json";
  std::string error;
  r.parts.push_back(*fracture::ParsePart("box size=1.6,0.6,1.6 pieces=4 at=0,0.3,0", error));
  r.parts.push_back(*fracture::ParsePart("cylinder radius=0.4 height=1.8 segments=10 pieces=5 at=0,1.5,0", error));
  r.parts.push_back(*fracture::ParsePart("sphere radius=0.45 facets=40 pieces=3 at=0,2.85,0", error));
  fracture::Output a = fracture::Build(r);
  // 4 + 5 + 3 cells from the three parts.
  ASSERT_EQ(a.pieces, 12);
  ASSERT_EQ(a.meshes.size(), 12u);
  const auto& children = a.templateJson["children"];
  ASSERT_EQ(children.size(), 12u);
  int dusty = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& piece = children[i];
    EXPECT_EQ(piece["layer"], "Fragment");
    std::vector<std::string> types;
    for (const auto& c : piece["components"]) types.push_back(c["type"]);
    // Only the heavy pieces raise dust where they land hard, on whatever they strike.
    const bool heavy = piece["components"][3]["fields"]["mass"].get<float>() >= 0.25f;
    std::vector<std::string> expected{"MeshFilter", "MeshRenderer", "MeshCollider", "RigidBody", "FragmentSplit"};
    if (heavy) expected.push_back("ImpactEffect");
    EXPECT_EQ(types, expected);
    if (heavy) {
      const auto& dust = piece["components"][5]["fields"];
      EXPECT_EQ(dust["effect"]["template"], "Dust");
      EXPECT_EQ(dust["layers"].get<uint32_t>(), 0xFFFFFFFFu);
      ++dusty;
    }
    EXPECT_EQ(piece["components"][0]["fields"]["mesh"], a.meshes[i].path);
    EXPECT_EQ(piece["components"][1]["fields"]["material"], "materials/stone.json");
    // A solid needs at least four corners, as in a tetrahedron.
    EXPECT_GE(piece["components"][2]["fields"]["points"].size(), 4u);
    EXPECT_GT(piece["components"][3]["fields"]["mass"].get<float>(), 0.0f);
    // Mesh vertices sit round the piece's own origin (its centre of mass).
    common::Vector3 sum;
    const auto& verts = a.meshes[i].json["vertices"];
    ASSERT_EQ(verts.size() % 3, 0u);
    // The plain average of the vertices is not the centre of mass, so the check allows up to 0.5
    // instead of expecting zero.
    for (std::size_t k = 0; k < verts.size(); k += 3) sum += common::Vector3{verts[k], verts[k + 1], verts[k + 2]};
    EXPECT_LT((sum / static_cast<float>(verts.size() / 3)).Magnitude(), 0.5f);
  }
  EXPECT_EQ(a.meshes[0].path, "meshes/statue_00.json");
  // Mass equals volume at the default density 1, above the floor. The box holds 1.6 * 0.6 * 1.6 =
  // 1.536, or 0.384 a piece on average, so at least one piece reaches 0.25. A round sphere of
  // radius 0.45 holds about 0.38, roughly 0.13 a piece, so some stay below.
  EXPECT_GT(dusty, 0);
  EXPECT_LT(dusty, 12) << "the light pieces raise dust too";

  fracture::Output b = fracture::Build(r);
  EXPECT_EQ(a.templateJson.dump(), b.templateJson.dump());
  for (std::size_t i = 0; i < a.meshes.size(); ++i) EXPECT_EQ(a.meshes[i].json.dump(), b.meshes[i].json.dump());
  r.seed = 12;
  EXPECT_NE(fracture::Build(r).templateJson.dump(), a.templateJson.dump());

  // Whole: one uncut child per part, the same volume, one body on the root.
  r.whole = true;
  fracture::Output whole = fracture::Build(r);
  ASSERT_EQ(whole.pieces, 3);
  // a was cut with seed 11 and this run has seed 12, but the pieces of a cut add up to the same
  // solid whatever the seed; the relative tolerance absorbs rounding.
  EXPECT_NEAR(whole.volume, a.volume, 1e-6 * a.volume);
  for (const auto& child : whole.templateJson["children"]) {
    std::vector<std::string> types;
    for (const auto& c : child["components"]) types.push_back(c["type"]);
    EXPECT_EQ(types, (std::vector<std::string>{"MeshFilter", "MeshRenderer", "MeshCollider"}));
  }
  ASSERT_EQ(whole.templateJson["components"].size(), 1u);
  EXPECT_EQ(whole.templateJson["components"][0]["type"], "RigidBody");
}

}  // namespace
