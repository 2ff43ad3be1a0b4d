#!/usr/bin/env bash
# Installs what is missing, builds PRESET (default release) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-release}"
"$root/tools/setup.sh"
"$root/tools/build.sh" "$preset"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd "$root/build/$preset"
ctest --output-on-failure -j "$(nproc)" --timeout 600
