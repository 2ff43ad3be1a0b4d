#!/usr/bin/env bash
# Rebuilds the Sandbox and Walk content: the pre-cut objects (fixed seeds, so the files come out
# the same every time), the brick boxes and the two scenes.
#   tools/fracture/make_sandbox_content.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
tool="$build/bin/sandbox_fracture"
content="$root/content"
[ -x "$tool" ] || { echo "build sandbox_fracture first (looked for $tool)" >&2; exit 1; }

"$tool" --content "$content" --name Brick --brick 1,0.5,0.5
"$tool" --content "$content" --name HalfBrick --brick 0.5,0.5,0.5
"$tool" --content "$content" --name Pillar --seed 7 --material materials/Stone.json \
  --part "cylinder radius=0.6 height=4 segments=16 pieces=14 at=0,2,0"
"$tool" --content "$content" --name Crate --seed 3 --material materials/Wood.json \
  --part "box size=1.6,1.6,1.6 pieces=10 at=0,0.8,0"
"$tool" --content "$content" --name Statue --seed 11 --material materials/Stone.json \
  --part "box size=1.4,0.6,1.4 pieces=4 at=0,0.3,0" \
  --part "cylinder radius=0.38 height=1.5 segments=12 pieces=6 at=0,1.35,0" \
  --part "box size=1.6,0.3,0.3 pieces=3 at=0,2.25,0" \
  --part "sphere radius=0.35 facets=40 pieces=3 at=0,2.76,0"
python3 "$root/tools/fracture/make_scenes.py" "$content"
