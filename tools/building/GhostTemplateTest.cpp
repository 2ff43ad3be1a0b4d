// The ghost keeps the object's tree, poses and meshes and loses everything physical.
#include <gtest/gtest.h>

#include "GhostTemplate.h"

namespace {

TEST(GhostTemplateTest, KeepsTheTreeAndMeshesAndDropsPhysicsAndScripts) {
  // The root holds only parts to be dropped, while the leg mixes two to keep with one to drop, so
  // both the filter and the recursion are tested.
  const auto object = nlohmann::json::parse(R"({
    "name": "BuildArch", "layer": "Placed", "tag": "Prop", "scale": [1, 2, 1],
    "components": [{"type": "RigidBody", "fields": {"mass": 40}}, {"type": "ImpactSound"}],
    "children": [{"name": "Leg", "position": [0.8, 0.75, 0],
      "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
                     {"type": "MeshRenderer", "fields": {"material": "materials/BuildRed.json"}},
                     {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}]})");
  const auto ghost = build_content::MakeGhostTemplate(object, "BuildArchGhost", "materials/BuildGhost.json");
  EXPECT_EQ(ghost["name"], "BuildArchGhost");
  EXPECT_EQ(ghost["layer"], "Ghost");
  EXPECT_EQ(ghost["scale"], object["scale"]);
  EXPECT_FALSE(ghost.contains("tag"));
  // The list is still written when nothing in it survives.
  EXPECT_TRUE(ghost["components"].empty());
  const auto& leg = ghost["children"][0];
  EXPECT_EQ(leg["position"], object["children"][0]["position"]);
  EXPECT_EQ(leg["layer"], "Ghost");
  // This must stop the test on a wrong count, since indexing a const JSON array past its end is
  // undefined. Kept components stay in source order, so 0 is the mesh filter and 1 the renderer.
  ASSERT_EQ(leg["components"].size(), 2u);
  EXPECT_EQ(leg["components"][0]["fields"]["mesh"], "primitive:Cube");
  EXPECT_EQ(leg["components"][1]["fields"]["material"], "materials/BuildGhost.json");
  // The source has no such field, so this shows that it is added and not merely overwritten.
  EXPECT_EQ(leg["components"][1]["fields"]["castShadows"], false);
}

}  // namespace
