#pragma once
#include <nlohmann/json.hpp>

namespace engine { class Runtime; }

namespace app {

// Every live object with its transform and the field values of its components, as JSON.
nlohmann::json DumpScene(engine::Runtime& rt);

}  // namespace app
