// Files a hostile player or a broken disk could leave where the game reads: each is refused with
// one short line, in bounded time and memory, and the game goes on.
#include <sys/stat.h>
#include <unistd.h>

#include "CoreFixture.h"
#include "common/TestRuntime.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Templates.h"

using coretest::CoreTest;

namespace {

// Repeats open and close the same number of times around inner, so the text stays balanced however
// deep it gets: 2 levels of brackets give [[0]].
std::string Nested(int levels, const std::string& open, const std::string& close, const std::string& inner = "0") {
  std::string s;
  s.reserve(levels * (open.size() + close.size()) + inner.size());
  for (int i = 0; i < levels; ++i) s += open;
  s += inner;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

// A scene whose one object has children nested `levels` generations deep.
std::string DeepChildren(int levels) {
  // Each generation adds two JSON levels, an object and its list. The innermost {} is one more
  // object, so `levels` generations hold levels + 1 objects.
  return R"({"objects": [)" + Nested(levels, R"({"children": [)", "]}", "{}") + "]}";
}

// Covers the three outcomes of a read: bytes, missing without an error text, and failed with a
// reason. A caller can therefore treat an absent file differently from a bad one.
TEST(BoundedFile, OnlyRegularFilesWithinTheirKindsLimitAreRead) {
  test_support::TempFolder tmp;
  const std::string& dir = tmp.path();
  tmp.Write("ok.json", "{}");
  // Opening a pipe for reading normally blocks until a writer appears, so the reader has to find
  // out what the file is without waiting on it.
  ASSERT_EQ(::mkfifo((dir + "/fifo.json").c_str(), 0600), 0);
  // Reading this device does not come to an end, so a size check made after reading would be too
  // late. The link also shows that the target's type counts, not the link's.
  std::filesystem::create_symlink("/dev/zero", dir + "/zero.json");
  std::filesystem::create_directories(dir + "/folder.json");
  // One byte past the limit for this kind, the smallest size that must be refused.
  tmp.Write("big.json", std::string(engine::FileSizeLimit(engine::FileKind::Settings) + 1, ' '));
  struct Case {
    const char* name;
    engine::FileReadStatus status;
    const char* error;
  };
  const Case cases[] = {
      {"ok.json", engine::FileReadStatus::Ok, ""},
      {"absent.json", engine::FileReadStatus::Missing, ""},
      {"fifo.json", engine::FileReadStatus::Failed, "not a regular file"},
      {"zero.json", engine::FileReadStatus::Failed, "not a regular file"},
      {"folder.json", engine::FileReadStatus::Failed, "Is a directory"},
      {"big.json", engine::FileReadStatus::Failed, "larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::FileBytes r = engine::ReadBoundedFile(dir + "/" + c.name, engine::FileKind::Settings);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.error, c.error);
    // A refused file hands back no partial content that a caller could take for the whole.
    if (c.status != engine::FileReadStatus::Ok) {
      EXPECT_TRUE(r.bytes.empty());
    }
  }
}

TEST(BoundedFile, JsonNestingAndHugeNumbersAreRefusedWithAShortReason) {
  struct Case {
    const char* what;
    std::string text;
    engine::JsonFault fault;
    std::string reason;
  };
  // The limit is 128 open levels, and the reported column is that of the bracket going past it.
  // With five characters per object level, the 129th opens at 128 * 5 + 1 = 641. In the string
  // case an escaped quote follows the brackets, so the depth count has to follow escapes to know
  // where the string ends. 1e400 is past the largest double, about 1.8e308.
  const Case cases[] = {
      {"at the limit", Nested(engine::kJsonDepthLimit, "[", "]"), engine::JsonFault::None, ""},
      {"one past", Nested(engine::kJsonDepthLimit + 1, "[", "]"), engine::JsonFault::TooDeep,
       "nested deeper than 128 levels at line 1, column 129"},
      {"objects count too", Nested(50000, "{\"a\":", "}"), engine::JsonFault::TooDeep,
       "nested deeper than 128 levels at line 1, column 641"},
      {"brackets inside strings do not count", "[\"" + std::string(500, '[') + "\\\"\"]", engine::JsonFault::None, ""},
      {"past a double", R"({"v": 1e400})", engine::JsonFault::NumberRange, "a number is out of range: '1e400'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json j;
    engine::JsonParse p = engine::ParseBoundedJson(c.text, j);
    EXPECT_EQ(p.fault, c.fault);
    EXPECT_EQ(p.reason, c.reason);
  }
  // A syntax fault inside a megabyte-long token is still one short reason.
  nlohmann::json j;
  // The string is left open, so the faulty token is the whole megabyte; the reason must not quote
  // it in full.
  engine::JsonParse p = engine::ParseBoundedJson("[\"" + std::string(1 << 20, 'x'), j);
  EXPECT_EQ(p.fault, engine::JsonFault::Syntax);
  EXPECT_LE(p.reason.size(), 200u) << p.reason.size();
}

TEST(BoundedFile, ExcerptsStayShortWhateverTheValue) {
  nlohmann::json big = nlohmann::json::array();
  for (int i = 0; i < 1000000; ++i) big.push_back(i);
  // 40 characters of the value and then three dots, 43 in all, the same length the long string
  // below comes to.
  EXPECT_EQ(engine::Excerpt(big), "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1...");
  EXPECT_EQ(engine::Excerpt(nlohmann::json(std::string(100000, 'a'))).size(), 43u);
  // Cut at a character, never inside one.
  EXPECT_EQ(engine::Excerpt(std::string_view("ёёёёё"), 3), "ё...");
  // Depth is cut as well as length: the object and three lists are written out, and the fourth
  // list becomes dots.
  EXPECT_EQ(engine::Excerpt(nlohmann::json::parse(R"({"a": [[[[1]]]]})")), R"({"a": [[[...]]]})");
  EXPECT_EQ(engine::Excerpt(nlohmann::json(1.5)), "1.5");
}

TEST(BoundedFile, ContentPathsStayInsideTheContentFolder) {
  // A null reason marks a path that must be accepted. "a..b/c" is one of them, because two dots
  // matter just when they form a whole path part.
  const std::pair<const char*, const char*> cases[] = {
      {"meshes/brick.json", nullptr},
      {"meshes/../../etc/passwd", "the path leaves the content folder"},
      {"..", "the path leaves the content folder"},
      {"/etc/passwd", "the path is absolute"},
      {"meshes\\..\\x", "the path holds a backslash"},
      {"", "the path is empty"},
      {"a..b/c", nullptr},
  };
  for (auto [path, why] : cases) {
    auto refused = engine::RefuseContentPath(path);
    EXPECT_EQ(refused.has_value(), why != nullptr) << path;
    // Both must be present before they are compared; the line above has already reported a
    // mismatch.
    if (refused && why) {
      EXPECT_EQ(*refused, why) << path;
    }
  }
}

TEST_F(CoreTest, HostileScenesAndTemplatesAreRefusedWithOneShortLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // Puts a list of a million numbers where the integer field "counter" expects one value. It is
  // shallow, so the depth limit does not stop it and the type check has to, naming the type
  // instead of printing the value.
  std::string wide = R"({"objects": [{"components": [{"type": "Recorder", "fields": {"counter": [)";
  for (int i = 0; i < 1000000; ++i) wide += (i ? ",1" : "1");
  wide += "]}}]}]}";
  // The columns follow from the limit of 128. For nested children the scene's object and list use
  // 2 levels in 13 characters, and 63 generations of 14 characters fill the rest, so the next
  // brace is at 13 + 63 * 14 + 1 = 896. For the field value 6 levels are open after 70 characters,
  // so the 123rd bracket fails, at column 193.
  const Case cases[] = {
      {"children 100,000 deep", DeepChildren(100000),
       "scenes/Bad.json: /: nested deeper than 128 levels at line 1, column 896"},
      {"a deep field value", R"({"objects": [{"components": [{"type": "Recorder", "fields": {"label": )" +
                                 Nested(60000, "[", "]") + "}}]}]}",
       "scenes/Bad.json: /: nested deeper than 128 levels at line 1, column 193"},
      {"a million-element value", wide,
       "scenes/Bad.json: /objects/0/components/0/fields/counter: expected an integer, got a list"},
      {"an unknown key a megabyte long", R"({"objects": [{")" + std::string(1 << 20, 'k') + R"(": 1}]})", ""},
      {"a huge scale", R"({"objects": [{"scale": [3e38, 1, 1]}]})",
       "scenes/Bad.json: /objects/0/scale: scale [3e+38, 1, 1] is out of range (each part at most 1e5)"},
      {"a far position", R"({"objects": [{"position": [0, -2e7, 0]}]})",
       "scenes/Bad.json: /objects/0/position: position [0, -20000000.0, 0] is out of range (each part at most 1e7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the errors of earlier cases would add up and break the count of one.
    rt().log().Clear();
    Write("scenes/Bad.json", c.text);
    EXPECT_FALSE(rt().scenes().LoadNow("Bad"));
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // A case without an expected text is held to the count and length checks alone.
    if (!c.error.empty()) {
      EXPECT_EQ(errors[0], c.error);
    }
    EXPECT_LE(errors[0].size(), 700u);
    // A refused scene leaves nothing behind, even where the fault sits in an object's fields.
    EXPECT_EQ(rt().objectCount(), 0u);
  }
  // Within the limits a deep hierarchy still loads, every generation in place.
  Write("scenes/Deep.json", DeepChildren(60));
  EXPECT_TRUE(rt().scenes().LoadNow("Deep"));
  // 60 generations plus the innermost object. The text is 2 + 60 * 2 + 1 = 123 levels deep, just
  // under the limit of 128.
  EXPECT_EQ(rt().objectCount(), 61u);
}

TEST_F(CoreTest, SpecialFilesInPlaceOfContentDoNotHangOrFillMemory) {
  // The scenes and templates folders already exist, since the fixture's constructor made them, so
  // the special files can be placed before the runtime is created.
  ASSERT_EQ(::mkfifo((dir_ / "scenes/Fifo.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir_ / "templates/Zero.json");
  EXPECT_FALSE(rt().scenes().LoadNow("Fifo"));
  Write("scenes/UsesZero.json", R"({"objects": [{"template": "Zero"}]})");
  EXPECT_FALSE(rt().scenes().LoadNow("UsesZero"));
  // One line per failed load, in load order. The template's fault is reported at the place in the
  // scene that uses it, together with the file that could not be read.
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "scenes/Fifo.json: /: cannot be read: not a regular file",
                          "scenes/UsesZero.json: /objects/0/template: template \"Zero\" cannot be read "
                          "(templates/Zero.json: not a regular file)",
                      }));
}

TEST_F(CoreTest, AChainOfTemplatesIsCutBeforeTheStackRunsOut) {
  // T0 holds T1 holds T2 ... each a separate file, so no single file is deep.
  const int n = static_cast<int>(engine::TemplateStore::kMaxTemplateChain) + 8;
  // Each file names the next and the last is empty, so the chain from T0 is 8 templates longer
  // than the limit.
  for (int i = 0; i < n; ++i)
    Write("templates/T" + std::to_string(i) + ".json",
          i + 1 < n ? R"({"children": [{"template": "T)" + std::to_string(i + 1) + R"("}]})" : "{}");
  Write("scenes/Chain.json", R"({"objects": [{"template": "T0"}]})");
  EXPECT_FALSE(rt().scenes().LoadNow("Chain"));
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_LE(errors[0].size(), 700u);
  // A chain of exactly the limit still loads.
  EXPECT_NE(rt().templates().Get("T" + std::to_string(n - static_cast<int>(engine::TemplateStore::kMaxTemplateChain))),
            nullptr);
  // Still the one error from the scene: loading the chain that starts at T8, exactly as long as
  // the limit, added none.
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace

namespace {

// Counts fixed steps in a plain integer, which stays cheap over the thousands of steps the test
// below runs.
class StepCounter : public engine::Component {
 public:
  int steps = 0;
  static void Describe(engine::TypeBuilder<StepCounter>&) {}
  void OnFixedStep() override { ++steps; }
};

TEST_F(CoreTest, TheClockBoundsTheFixedStepAndTheStepsOfOneFrame) {
  engine::Time& time = rt().time();
  rt().types().Register<StepCounter>("StepCounter");
  auto* counter = rt().CreateObject("Counter")->AddComponent<StepCounter>();

  // A step of a microsecond would owe 333,333 steps for one long frame: it is raised to the
  // smallest step the clock takes, with a warning.
  time.SetFixedDeltaTime(0.000001f);
  EXPECT_FLOAT_EQ(time.fixedDeltaTime(), engine::Time::kMinFixedStep);
  EXPECT_EQ(rt().log().CountLevel(common::LogLevel::Warning), 1);
  // A scale far past the range is brought down to the largest allowed one, unlike a negative or
  // NaN scale, which leaves the old value in place.
  time.SetTimeScale(1e30f);
  EXPECT_FLOAT_EQ(time.timeScale(), engine::Time::kMaxTimeScale);
  // The accumulator is bounded too; otherwise a huge stored value would owe steps for countless
  // frames.
  time.SetFixedAccumulator(1e300);
  EXPECT_LE(time.fixedAccumulator(), static_cast<double>(engine::Time::kMinFixedStep));

  // Ten of the longest frames at the largest scale take at most the cap each, then the game
  // runs slower instead of falling further behind; it says so once.
  for (int i = 0; i < 10; ++i) {
    // Steps are counted as a difference, so those of earlier frames do not matter.
    const int before = counter->steps;
    rt().Tick(1.0f);
    EXPECT_EQ(counter->steps - before, engine::Time::kMaxFixedStepsPerFrame);
    // Less than one step remains after a capped frame, so the time that could not be simulated is
    // dropped and does not pile up for the next frame.
    EXPECT_LT(time.fixedAccumulator(), static_cast<double>(time.fixedDeltaTime()));
  }
  // All ten frames hit the cap, yet the message appears once and does not flood the log.
  EXPECT_EQ(rt().log().Count("Fixed steps fell behind (more than 1000 in one frame); the game runs slower than real time"), 1);

  // An ordinary frame at an ordinary step is untouched by the cap.
  time.SetTimeScale(1.0f);
  time.SetFixedDeltaTime(0.02f);
  // Clears the remainder of the capped frames, so that 0.1 s at 0.02 gives exactly 5 steps.
  time.SetFixedAccumulator(0.0);
  const int before = counter->steps;
  rt().Tick(0.1f);
  EXPECT_EQ(counter->steps - before, 5);
}

}  // namespace
