// Cuts convex shapes into pre-cut breakable objects:
//
//   sandbox_fracture --name Pillar [--seed N] [--content DIR] [--layer NAME] [--density D]
//                    [--material PATH] [--uv-scale S]
//                    --part "cylinder radius=0.6 height=4 segments=16 pieces=14 at=0,2,0"
//                    [--part ...]
//
// Writes templates/<Name>.json and meshes/<name>_<nn>.json under the content folder. Shapes:
// "box size=x,y,z", "cylinder radius=r height=h [segments=n]", "sphere radius=r [facets=n]",
// each with "pieces=n" and an optional "at=x,y,z". The same arguments always give the same files.
//
// With --whole it writes the intact object instead: one uncut child per part under one body.
//
//   sandbox_fracture --name Brick --brick L,W,H [--content DIR]
//
// writes only meshes/<name>.json, the wall kit's brick box.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FractureWriter.h"
#include "engine/core/ContentDir.h"

namespace {

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "sandbox_fracture: %s\nusage: sandbox_fracture --name NAME [--seed N] [--content DIR] [--layer NAME] "
               "[--density D] [--material PATH] [--uv-scale S] --part \"SHAPE key=value...\" [--part ...]\n",
               why.c_str());
  return 2;
}

// Replaces the file whole: a temporary file next to it, then a rename.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  fracture::Recipe recipe;
  std::string content;
  std::string brick;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--whole") {  // a flag: no value follows
      recipe.whole = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(a + " needs a value");
    std::string v = argv[++i];
    char* end = nullptr;
    if (a == "--name") recipe.name = v;
    else if (a == "--seed") {
      recipe.seed = std::strtoull(v.c_str(), &end, 10);
      if (end == v.c_str() || *end) return Usage("bad seed \"" + v + "\"");
    } else if (a == "--content") content = v;
    else if (a == "--layer") recipe.layer = v;
    else if (a == "--brick") brick = v;
    else if (a == "--material") recipe.material = v;
    else if (a == "--density" || a == "--uv-scale") {
      double d = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end || !(d > 0) || d > 1e6) return Usage("bad value for " + a + ": \"" + v + "\"");
      if (a == "--density") recipe.density = d;
      else recipe.uvScale = static_cast<float>(d);
    } else if (a == "--part") {
      std::string error;
      auto part = fracture::ParsePart(v, error);
      if (!part) return Usage("bad part \"" + v + "\": " + error);
      recipe.parts.push_back(*part);
    } else return Usage("unknown option " + a);
  }
  if (!fracture::IsSafeName(recipe.name)) return Usage("--name must be 1-64 letters, digits or underscores");
  if (recipe.parts.empty() && brick.empty()) return Usage("at least one --part (or --brick) is needed");
  if (content.empty()) content = engine::FindContentDir();
  if (content.empty()) return Usage("no content folder found; name one with --content");
  std::filesystem::path dir(content);

  if (!brick.empty()) {
    float size[3];
    char extra = 0;
    if (std::sscanf(brick.c_str(), "%f,%f,%f%c", &size[0], &size[1], &size[2], &extra) != 3 || !(size[0] > 0) ||
        !(size[1] > 0) || !(size[2] > 0) || size[0] > 1e4f || size[1] > 1e4f || size[2] > 1e4f)
      return Usage("--brick needs three positive sizes L,W,H");
    std::string lower = recipe.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::filesystem::path mesh = dir / "meshes" / (lower + ".json");
    if (!WriteFile(mesh, fracture::BrickMeshJson(size[0], size[1], size[2]).dump() + "\n")) {
      std::fprintf(stderr, "sandbox_fracture: cannot write %s\n", mesh.string().c_str());
      return 1;
    }
    std::printf("sandbox_fracture: brick box %g x %g x %g written to meshes/%s.json\n", static_cast<double>(size[0]),
                static_cast<double>(size[1]), static_cast<double>(size[2]), lower.c_str());
    return 0;
  }

  fracture::Output out = fracture::Build(recipe);
  if (out.pieces == 0) return Usage("the recipe gave no pieces");
  for (const auto& m : out.meshes)
    if (!WriteFile(dir / m.path, m.json.dump() + "\n")) {
      std::fprintf(stderr, "sandbox_fracture: cannot write %s\n", (dir / m.path).string().c_str());
      return 1;
    }
  std::filesystem::path tpl = dir / "templates" / (recipe.name + ".json");
  if (!WriteFile(tpl, out.templateJson.dump(1) + "\n")) {
    std::fprintf(stderr, "sandbox_fracture: cannot write %s\n", tpl.string().c_str());
    return 1;
  }
  std::printf("sandbox_fracture: %s: %d pieces, volume %.4f, %zu mesh files\n", recipe.name.c_str(), out.pieces,
              out.volume, out.meshes.size());
  return 0;
}
