#!/bin/sh
# Rebuilds the builder catalogue's content: object templates, materials and items from
# make_build_templates.py, the Builder scene and its menu templates from make_builder_scene.py,
# then ghost templates and button pictures with sandbox_build_content.
# Run from the repository root after a release build.
set -e
python3 tools/building/make_build_templates.py content
python3 tools/building/make_builder_scene.py content
SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=1 build/release/bin/sandbox_build_content --content content "$@"
