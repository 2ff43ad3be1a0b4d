// Colour ramps: the file read and written back, the texture baked and written, bad files, and
// the shipped explosion ramp's texture kept up to date by the ramp tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "camera/RampAsset.h"
#include "engine/render/Texture.h"
#include "weapons/GameFixture.h"

namespace game_test {
namespace {

using camera::RampAsset;
using nlohmann::json;

class RampAssetTest : public ::testing::Test {
 protected:
  // The caller must check the result: a picture that fails to decode is recorded as a failure
  // here, but the null pointer is still returned, because gtest's ASSERT macros cannot be used in
  // a function that returns a value.
  static std::shared_ptr<engine::render::Texture> Decode(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto t = engine::render::Texture::Decode(bytes, error);
    EXPECT_TRUE(t) << error;
    return t;
  }
  test_support::TempFolder tmp;
  // Must stay below tmp: members are initialised in order of declaration, and this path is taken
  // from the folder.
  const std::filesystem::path dir{tmp.path()};
};

// An empty object is valid input, and the members it leaves out must equal those of a
// default-constructed ramp.
TEST_F(RampAssetTest, DefaultsAreAWhiteRowOfSixteen) {
  std::string error;
  auto ramp = RampAsset::FromJson(json::object(), "ramps/empty.json", error);
  ASSERT_TRUE(ramp) << error;
  EXPECT_EQ(*ramp, RampAsset{});
  EXPECT_EQ(ramp->size, 16);
  EXPECT_FALSE(ramp->up);
  EXPECT_TRUE(ramp->overwriteExisting);
  auto tex = ramp->Bake();
  EXPECT_EQ(tex->width(), 16);
  EXPECT_EQ(tex->height(), 1);
  EXPECT_EQ(tex->GetPixel(7, 0), common::Colour::White());
}

TEST_F(RampAssetTest, AFileAndItsTextureSurviveTheRoundTrip) {
  RampAsset ramp;
  // With five texels, texel 1 sits at 0.25, halfway from red to green, and the alpha keys give it
  // 0.25: hence {0.5, 0.5, 0, 0.25} in the table below.
  ramp.gradient.colourKeys = {{0.0f, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1.0f, {0, 0, 1, 1}}};
  ramp.gradient.alphaKeys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
  ramp.size = 5;
  for (bool up : {false, true}) {
    SCOPED_TRACE(up ? "up" : "across");
    ramp.up = up;
    std::string error;
    // Dumping to text and parsing again checks what a file would hold, not just the JSON object in
    // memory.
    auto back = RampAsset::FromJson(json::parse(ramp.ToJson().dump()), "ramps/rgb.json", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, ramp);

    const auto png = dir / (up ? "up.png" : "across.png");
    ASSERT_EQ(camera::WriteRampTexture(*back, png.string(), error), camera::RampWrite::Written) << error;
    auto tex = Decode(png);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), up ? 1 : 5);
    EXPECT_EQ(tex->height(), up ? 5 : 1);
    // Texel i holds the gradient at i / 4; an upright ramp starts at the bottom row.
    const float expected[5][4] = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0.25f}, {0, 1, 0, 0.5f}, {0, 0.5f, 0.5f, 0.75f}, {0, 0, 1, 1}};
    for (int i = 0; i < 5; ++i) {
      // For the upright ramp i = 0 reads row 4, the bottom one, and i = 4 reads row 0.
      const common::Colour c = up ? tex->GetPixel(0, 4 - i) : tex->GetPixel(i, 0);
      // The comparison allows 0.01 because fractions such as 0.25 need not come back exactly from
      // a picture file.
      EXPECT_NEAR(c.r, expected[i][0], 0.01f) << i;
      EXPECT_NEAR(c.g, expected[i][1], 0.01f) << i;
      EXPECT_NEAR(c.b, expected[i][2], 0.01f) << i;
      EXPECT_NEAR(c.a, expected[i][3], 0.01f) << i;
    }
  }
}

TEST_F(RampAssetTest, FixedModeHoldsTheNextKeyAndTheOverwriteFlagKeepsATexture) {
  RampAsset ramp;
  ramp.gradient.mode = camera::GradientMode::Fixed;
  ramp.gradient.colourKeys = {{0.5f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}};
  // Fixed mode takes the first key at or after the time: 0.2 gets the red key at 0.5, while 0.6 is
  // past that and gets the blue key at 1.0. Nothing is mixed.
  EXPECT_EQ(ramp.gradient.Evaluate(0.2f), (common::Colour{1, 0, 0, 1}));
  EXPECT_EQ(ramp.gradient.Evaluate(0.6f), (common::Colour{0, 0, 1, 1}));

  const auto png = dir / "kept.png";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // ramp is written.
  std::ofstream(png) << "not a picture";
  ramp.overwriteExisting = false;
  std::string error;
  EXPECT_EQ(camera::WriteRampTexture(ramp, png.string(), error), camera::RampWrite::KeptExisting);
  // The size is still 13 bytes, so the refused write did not truncate the file either.
  EXPECT_EQ(std::filesystem::file_size(png), std::string("not a picture").size());
  ramp.overwriteExisting = true;
  EXPECT_EQ(camera::WriteRampTexture(ramp, png.string(), error), camera::RampWrite::Written) << error;
  // The old text could not be decoded, so success here shows that a real picture took its place.
  EXPECT_TRUE(Decode(png));
}

// Each message is built from the name passed as Load's second argument, the path to the member and
// the complaint. The real path in the temporary folder must not appear.
TEST_F(RampAssetTest, ABadFileGivesOneErrorNamingTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The row with 1e300 covers a number too large for an int: it has to be refused by the same
  // range check as 0. Array positions count from 0, so the second alpha key is reported as
  // alphaKeys/1.
  const Case cases[] = {
      {R"({"size": 0})", "ramps/bad.json: /size: expected a whole number from 1 to 4096, got 0"},
      {R"({"size": 1e300})", "ramps/bad.json: /size: expected a whole number from 1 to 4096, got 1e+300"},
      {R"({"up": "yes"})", "ramps/bad.json: /up: expected true or false, got \"yes\""},
      {R"({"overwriteExisting": 1})", "ramps/bad.json: /overwriteExisting: expected true or false, got 1"},
      {R"({"sizes": 4})", "ramps/bad.json: /sizes: unknown member"},
      {R"({"gradient": {"mode": "smooth"}})", "ramps/bad.json: /gradient/mode: expected \"blend\" or \"fixed\", got \"smooth\""},
      {R"({"gradient": {"colourKeys": []}})", "ramps/bad.json: /gradient/colourKeys: expected a list of 1 to 8 keys"},
      {R"({"gradient": {"colourKeys": [{"time": 0, "colour": [1, 0]}]}})",
       "ramps/bad.json: /gradient/colourKeys/0/colour: expected [r, g, b], got [1,0]"},
      {R"({"gradient": {"colourKeys": [{"time": 0, "colour": [1, 0, 2]}]}})",
       "ramps/bad.json: /gradient/colourKeys/0/colour/2: 2 is outside 0..1"},
      {R"({"gradient": {"alphaKeys": [{"time": 0.5, "alpha": 1}, {"time": 0.2, "alpha": 1}]}})",
       "ramps/bad.json: /gradient/alphaKeys/1/time: keys must come in increasing time"},
      {R"({"gradient": {"alphaKeys": [{"time": -1, "alpha": 1}]}})", "ramps/bad.json: /gradient/alphaKeys/0/time: -1 is outside 0..1"},
      {R"([1, 2])", "ramps/bad.json: /: expected an object"},
      {R"({"size": 4)", "ramps/bad.json: not valid JSON"},
  };
  const auto file = dir / "bad.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Truncating drops the previous case's text, which may be longer than this one.
    std::ofstream(file, std::ios::trunc) << c.text;
    // A fresh string for each case, so a message left by the one before cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_EQ(RampAsset::Load(file.string(), "ramps/bad.json", error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_EQ(RampAsset::Load((dir / "missing.json").string(), "ramps/missing.json", error), nullptr);
  EXPECT_EQ(error, "ramps/missing.json: not a readable file");
}

TEST_F(RampAssetTest, TheShippedExplosionRampMatchesItsTexture) {
  const std::filesystem::path content = test_support::ShippedContent();
  std::string error;
  auto ramp = RampAsset::Load((content / "ramps/explosion.json").string(), "ramps/explosion.json", error);
  ASSERT_TRUE(ramp) << error;
  auto baked = ramp->Bake();
  auto shipped = Decode(content / "textures/ramps/explosion.png");
  ASSERT_TRUE(shipped);
  // Compares decoded pixels exactly, not the bytes of the files, so the way the PNG was compressed
  // does not matter but a difference in one pixel does.
  EXPECT_EQ(shipped->pixels(), baked->pixels()) << "run sandbox_rampgen content after changing a ramp";
}

}  // namespace
}  // namespace game_test
