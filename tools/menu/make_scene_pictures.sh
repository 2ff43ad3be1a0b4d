#!/usr/bin/env bash
# Takes a picture of every game scene of content/scenes/build.json for the main menu's play
# buttons: the scenario runner draws each scene offscreen for a moment and captures its screen,
# which is then shrunk to content/textures/scenes/<Scene>.png. Run it again after adding scenes.
#   tools/menu/make_scene_pictures.sh [BUILD_DIR]
# Needs ImageMagick's convert (tools/setup.sh does not install it: apt-get install imagemagick).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
runner="$build/bin/sandbox_scenario"
content="$root/content"
out="$content/textures/scenes"
frames="${FRAMES:-45}"   # long enough for walls to settle and a fade-in to end
size="${SIZE:-320x180}"
[ -x "$runner" ] || { echo "build sandbox_scenario first (looked for $runner)" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing" >&2; exit 1; }

# The game scenes, as the menu finds them: every entry after the first that is not one of the
# screens the menu scene names for its SceneButtons.
mapfile -t scenes < <(python3 - "$content" <<'PY'
import json, os, sys
content = sys.argv[1]
build = json.load(open(os.path.join(content, "scenes", "build.json")))["scenes"]
screens = set()
def walk(objects):
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") == "SceneButtons":
                screens.update(c.get("fields", {}).get("screens", []))
        walk(o.get("children", []))
walk(json.load(open(os.path.join(content, "scenes", "Menu.json")))["objects"])
seen = set()
for name in build[1:]:
    if name != "Menu" and name not in screens and name not in seen:
        seen.add(name)
        print(name)
PY
)

mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
failed=0
for scene in "${scenes[@]}"; do
  if "$runner" --scene "$scene" --frames "$frames" --content "$content" --screenshot "$work/$scene.png" \
      >"$work/$scene.log" 2>&1; then
    convert "$work/$scene.png" -resize "$size^" -gravity center -extent "$size" -strip "$out/$scene.png"
    echo "make_scene_pictures: $scene"
  else
    echo "make_scene_pictures: $scene could not be captured:" >&2
    tail -5 "$work/$scene.log" >&2
    failed=1
  fi
done
exit $failed
