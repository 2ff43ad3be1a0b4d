#!/usr/bin/env bash
# Cross-builds the tree for arm64 and runs its tests under qemu-user.
#   tools/arm64.sh            install what is missing, build, run the fixed CI subset
#   tools/arm64.sh all        ... and run every test of the suite, the GL ones on the arm64
#                             software driver
#   ARM64_JOBS=N              parallel jobs for the build and the tests (default: up to 4)
#   tools/arm64.sh install    only install the toolchain and the :arm64 libraries
# Exit status 0 with one "arm64: skipped" line when the packages cannot be installed (no
# network, no apt), so CI does not fail for a download.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-subset}"
jobs="${ARM64_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"

# The libraries of tools/packages.txt that the game links, as arm64 packages, and the tools.
arm_libs=(libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libbullet-dev libsdl2-dev
  libepoxy-dev libgl1 libegl1 libgl1-mesa-dri libimgui-dev libstb-dev zlib1g-dev libopenal-dev librecast-dev libglm-dev)
host_tools=(crossbuild-essential-arm64 g++-aarch64-linux-gnu qemu-user pkg-config cmake)

missing=()
for p in "${host_tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Header-only libraries are packaged for every architecture at once ("all"): one copy serves both.
for p in "${arm_libs[@]}"; do
  dpkg-query -W -f='${Status}' "$p:arm64" 2>/dev/null | grep -q "install ok installed" ||
    dpkg-query -W -f='${Architecture} ${Status}' "$p" 2>/dev/null | grep -q "^all install ok installed" ||
    missing+=("$p:arm64")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "arm64: installing ${missing[*]}"
  if ! { dpkg --print-foreign-architectures | grep -qx arm64 || "${sudo_cmd[@]}" dpkg --add-architecture arm64; } ||
     ! "${sudo_cmd[@]}" apt-get update -qq >/dev/null 2>&1 ||
     ! DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
         "${missing[@]}" >/dev/null 2>&1; then
    echo "arm64: skipped (the cross toolchain or the :arm64 packages could not be installed)"
    exit 0
  fi
fi
[ "$mode" = install ] && exit 0

build="${ARM64_BUILD_DIR:-$root/build/arm64}"
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
# Benchmarks are never run under emulation, so they are not built.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSANDBOX_BUILD_BENCH=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" >/dev/null
else
  cmake -S "$root" -B "$build" -DSANDBOX_BUILD_BENCH=OFF >/dev/null
fi

# The CI subset: the engine core, physics and one game-logic suite (the fracture geometry), run
# binary by binary; chosen for what they cover against what they cost to build.
subset=(bin/core_tests bin/physics_tests bin/destruction_geometry_tests)
# The loader and libc come from the :arm64 multiarch packages, like every other library the game
# links. The cross toolchain's own sysroot holds an older build of the same glibc, and its loader
# with the multiarch libc hangs the first time a program starts a thread.
export QEMU_LD_PREFIX=/
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export SANDBOX_CONTENT_DIR="$root/content" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=1
# CPU time is what a shared or two-core machine pays; each stage prints it.
TIMEFORMAT='arm64: %0R s wall, %0U s user + %0S s system'
if [ "$mode" = all ]; then
  echo "arm64: building the whole tree"
  time cmake --build "$build" -j "$jobs"
  cd "$build"
  echo "arm64: every test under qemu"
  # A case that hangs under emulation (see the README) costs five minutes, not half an hour.
  # The scene tests that draw many frames through Mesa's software driver each take more than five
  # minutes under emulation (see the README); they are left to the native run. The Construction
  # and Props scenario scripts are such tests too: a drawn frame costs them 4 to 7 s there, and
  # the same replays run undrawn under qemu in a few seconds with the right results.
  gl_scenes='^(BuilderSceneTest|SandboxScene|SettingsScene|MenuJourney|TimeLabSceneTest|SandboxShotTest|ConstructionScenario|PropsScenario)\.'
  # Mesa's software driver for arm64 crashes under qemu-user in the fragment code it generates
  # for a multisampled draw. tools/glrepro/run.sh shows it with plain SDL and GL calls and no code
  # of ours (and draws right natively), so the two tests that draw multisampled are left to the
  # native run.
  gl_msaa='^OffscreenTest\.(AntialiasingBlendsEdgePixels|TargetsSurviveSwitchingMultisamplingAndALateOutline)$'
  time ctest --output-on-failure -j "$jobs" --timeout 300 -E "$gl_scenes|$gl_msaa"
else
  echo "arm64: building the subset"
  time cmake --build "$build" -j "$jobs" --target $(for t in "${subset[@]}"; do basename "$t"; done)
  echo "arm64: the subset under qemu"
  time for t in "${subset[@]}"; do
    echo "arm64: $(basename "$t")"
    qemu-aarch64 "$build/$t" --gtest_brief=1
  done
fi
