// The third-party headers nearly every translation unit reaches: precompiled once per build
// folder (cmake/Pch.cmake). Nothing of ours goes here.
//
// GCC 12 loses track of which inlined code came from a system header once it sits in a
// precompiled header, and then repeats its known false -Warray-bounds and -Wstringop-overflow
// hits inside std::string concatenation (char_traits.h). The pragmas below silence the first
// for the library's own lines only (our code is still checked); the second is reported at a
// place the pragmas do not reach, so a few of those false hits show in a clean build.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#pragma GCC diagnostic pop
