#!/usr/bin/env bash
# tools/build.sh PRESET [TARGET...]: configures and builds one preset.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"; shift || true
jobs="$(nproc)"
cmake --preset "$preset" -S "$root" >/dev/null
if [ $# -gt 0 ]; then
  for t in "$@"; do cmake --build "$root/build/$preset" -j "$jobs" --target "$t"; done
else
  cmake --build "$root/build/$preset" -j "$jobs"
fi
