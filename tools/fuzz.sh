#!/usr/bin/env bash
# tools/fuzz.sh SECONDS: builds the libFuzzer targets with clang and runs them for SECONDS in all,
# split evenly between the readers (scenes and templates, settings, preferences, profile,
# replays). Each starts from its seed corpus under fuzz/corpus/<reader>, which holds deep-nesting
# and huge-number cases; the input length reaches past the JSON nesting limit.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
total="${1:-60}"
"$root/tools/setup.sh"
targets=(scene_reader:scene settings:settings preferences:preferences profile:profile replay:replay)
names=()
for t in "${targets[@]}"; do names+=("fuzz_${t%%:*}"); done
cmake --preset fuzz -S "$root" >/dev/null
cmake --build "$root/build/fuzz" -j "$(nproc)" --target "${names[@]}"
each=$(( total / ${#targets[@]} ))
(( each < 1 )) && each=1
for t in "${targets[@]}"; do
  name="fuzz_${t%%:*}"
  work="$(mktemp -d)"
  mkdir "$work/corpus"
  cp "$root/fuzz/corpus/${t#*:}"/* "$work/corpus"/
  # A crashing input is kept under build/fuzz/ as crash-<hash> (or timeout-, oom-).
  if ! "$root/build/fuzz/bin/$name" "$work/corpus" -max_total_time="$each" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$root/build/fuzz/" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    echo "fuzz: $name failed"
    exit 1
  fi
  tail -n 6 "$work/log"
  rm -rf "$work"
  echo "fuzz: $name ran ${each}s without a crash"
done
