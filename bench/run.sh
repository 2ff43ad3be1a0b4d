#!/usr/bin/env bash
# Builds the release preset and runs every benchmark binary (bin/bench_*). Each prints its own
# ratios against the baseline it measures in the same run; bench_memory prints the Sandbox's peak
# memory ("memory sandbox_peak: X MB (limit 150) ok|OVER") with and without a screenshot.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh" release
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}" LP_NUM_THREADS="${LP_NUM_THREADS:-1}"
export SANDBOX_CONTENT_DIR="$root/content"
status=0
for b in "$root"/build/release/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || status=1
done
exit $status
