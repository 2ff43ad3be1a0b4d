// Any bytes as an input replay: the reader refuses bad ones with one short line, and a replay
// it accepts plays a few frames on a runtime without hanging (the clock bounds its fixed step).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::RuntimeOptions o;
  o.echoLog = false;
  o.captureLog = true;
  engine::Runtime rt(o);
  auto script = engine::input::ParseReplay(text, "fuzz.json", rt.log());
  if (!script) {
    if (rt.log().Entries().size() != 1 || rt.log().Entries()[0].text.size() > 1200) std::abort();
    return 0;
  }
  auto& input = engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
  input.LoadReplay(std::move(*script));
  for (int i = 0; i < 4; ++i) rt.Tick(1.0f);  // the longest frames
  return 0;
}
