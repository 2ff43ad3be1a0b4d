#!/usr/bin/env bash
# Rebuilds the Props content: the intact and broken vase, crate and statue (fixed seeds, so the
# files come out the same every time), the thrown ball, and the Props and PropsManual scenes.
#   tools/fracture/make_props_content.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
tool="$build/bin/sandbox_fracture"
content="$root/content"
[ -x "$tool" ] || { echo "build sandbox_fracture first (looked for $tool)" >&2; exit 1; }

vase=(--material materials/Clay.json
  --part "sphere radius=0.3 facets=40 pieces=6 at=0,0.3,0"
  --part "cylinder radius=0.12 height=0.3 segments=12 pieces=2 at=0,0.72,0")
crate=(--material materials/Wood.json --part "box size=1.6,1.6,1.6 pieces=9 at=0,0.8,0")
statue=(--material materials/Stone.json
  --part "box size=1.4,0.6,1.4 pieces=4 at=0,0.3,0"
  --part "cylinder radius=0.38 height=1.5 segments=12 pieces=6 at=0,1.35,0"
  --part "box size=1.6,0.3,0.3 pieces=3 at=0,2.25,0"
  --part "sphere radius=0.35 facets=40 pieces=3 at=0,2.76,0")

# Intact: one uncut body each; broken: the same shapes cut into pieces.
"$tool" --content "$content" --name Vase --whole --layer Default "${vase[@]}"
"$tool" --content "$content" --name VaseBroken --seed 5 "${vase[@]}"
"$tool" --content "$content" --name PropCrate --whole --layer Default "${crate[@]}"
"$tool" --content "$content" --name PropCrateBroken --seed 13 "${crate[@]}"
"$tool" --content "$content" --name PropStatue --whole --layer Default "${statue[@]}"
"$tool" --content "$content" --name PropStatueBroken --seed 17 "${statue[@]}"
python3 "$root/tools/fracture/make_props_scenes.py" "$content"
