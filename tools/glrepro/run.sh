#!/usr/bin/env bash
# Builds msaa_resolve.c for this machine and for arm64, and runs both with the environment the
# tests have (SDL's offscreen driver, one llvmpipe thread): natively, then under qemu-user like
# tools/arm64.sh. Needs what tools/arm64.sh installs. Not part of the build or of CI.
#   tools/glrepro/run.sh [SAMPLES]      default 4; 0 is the single-sampled control case
# Prints one result line per architecture; exits non-zero when either run fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/build/glrepro"
mkdir -p "$out"
src="$root/tools/glrepro/msaa_resolve.c"
samples="${1:-4}"

native_flags=$(pkg-config --cflags --libs sdl2 epoxy) || exit 2
arm_flags=$(PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig pkg-config --cflags --libs sdl2 epoxy) ||
  exit 2
cc -O1 -g -o "$out/msaa_resolve" "$src" $native_flags || exit 2
aarch64-linux-gnu-gcc -O1 -g -o "$out/msaa_resolve.arm64" "$src" $arm_flags || exit 2

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}" SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=1
status=0
"$out/msaa_resolve" "$samples"; rc=$?
echo "glrepro: native, $samples samples: exit $rc"
[ $rc -eq 0 ] || status=1
QEMU_LD_PREFIX=/ qemu-aarch64 "$out/msaa_resolve.arm64" "$samples"; rc=$?
echo "glrepro: arm64 under qemu-user, $samples samples: exit $rc$([ $rc -ge 128 ] && echo " (signal $((rc - 128)))")"
[ $rc -eq 0 ] || status=1
exit $status
