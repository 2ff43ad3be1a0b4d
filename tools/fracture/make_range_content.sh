#!/usr/bin/env bash
# Rebuilds the weapons range's content: the broken barrel (pre-cut pieces, fixed seed, so the
# files come out the same every time), then the weapon models, effect templates, intact barrel
# and the Range scene.
#   tools/fracture/make_range_content.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
tool="$build/bin/sandbox_fracture"
content="$root/content"
[ -x "$tool" ] || { echo "build sandbox_fracture first (looked for $tool)" >&2; exit 1; }

"$tool" --content "$content" --name BarrelBroken --seed 21 --material materials/BarrelWood.json \
  --part "cylinder radius=0.5 height=1.2 segments=18 pieces=8 at=0,0.6,0"
python3 "$root/tools/fracture/make_range.py" "$content"
