#!/usr/bin/env bash
# tools/fuzz.sh SECONDS: builds the libFuzzer targets with clang and runs each for SECONDS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
secs="${1:-60}"
"$root/tools/setup.sh"
cmake --preset fuzz -S "$root" >/dev/null
cmake --build "$root/build/fuzz" -j "$(nproc)" --target fuzz_scene_reader
work="$(mktemp -d)"
cp "$root"/fuzz/corpus/* "$work"/
"$root/build/fuzz/bin/fuzz_scene_reader" "$work" -max_total_time="$secs" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 2>&1 | tail -n 15
echo "fuzz: fuzz_scene_reader ran ${secs}s without a crash"
