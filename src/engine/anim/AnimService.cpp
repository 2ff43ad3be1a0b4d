/*
 * Turns content paths into shared, parsed clips and state machines. A controller load reads the
 * JSON and hands ReadController a loader that leads back to LoadClip, so controllers naming the
 * same path share one clip. Both caches also hold failures, which keeps a bad file from being read
 * again until ClearCache.
 */
#include "engine/anim/AnimService.h"

#include "engine/anim/RenderProperties.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Runtime.h"

namespace engine::anim {

AnimService::AnimService(Runtime& rt) : rt_(&rt), properties_(&rt.types()) { RegisterRenderProperties(properties_); }

bool AnimService::ReadJson(const std::string& path, Json& out, ReadContext& ctx) {
  ctx.path.clear();
  if (auto why = RefuseContentPath(path)) {
    // The root stands for the whole file, since no place inside it has been reached yet.
    ctx.path = "/";
    return ctx.Fail(*why);
  }
  FileBytes file = ReadBoundedFile(rt_->ContentPath(path), FileKind::StateMachine);
  if (file.status != FileReadStatus::Ok) {
    ctx.path = "/";
    return ctx.Fail(file.status == FileReadStatus::Missing ? std::string("cannot read the file")
                                                           : "cannot read the file: " + file.error);
  }
  // Syntax, nesting or a number too large; the reason carries the line and column.
  JsonParse parsed = ParseBoundedJson(file.bytes, out);
  if (parsed.ok()) return true;
  ctx.path = "/";
  return ctx.Fail(parsed.reason);
}

std::shared_ptr<const AnimationClip> AnimService::LoadClip(const std::string& path, std::string& error) {
  if (auto it = clips_.find(path); it != clips_.end()) {
    error = it->second.error;
    return it->second.clip;
  }
  ReadContext ctx = ReadContext::Detached(*rt_);
  ctx.file = path;
  Json j;
  ClipEntry entry;
  auto clip = std::make_shared<AnimationClip>();
  if (ReadJson(path, j, ctx) && ReadClip(j, properties_, ctx, *clip)) entry.clip = std::move(clip);
  else entry.error = ctx.Describe();
  // Also empties the caller's string on success, so an old message cannot pass for a new one.
  error = entry.error;
  // Copied first, because the entry is moved into the map on the next line.
  auto result = entry.clip;
  clips_[path] = std::move(entry);
  return result;
}

std::shared_ptr<const AnimatorController> AnimService::LoadController(const std::string& path) {
  if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
  ReadContext ctx = ReadContext::Detached(*rt_);
  ctx.file = path;
  Json j;
  auto ctl = std::make_shared<AnimatorController>();
  std::shared_ptr<const AnimatorController> result;
  ClipLoader loader = [this](const std::string& p, std::string& err) { return LoadClip(p, err); };
  if (ReadJson(path, j, ctx) && ReadController(j, properties_, loader, ctx, *ctl)) result = std::move(ctl);
  else rt_->log().Error(ctx.Describe());
  controllers_[path] = result;
  return result;
}

void AnimService::ClearCache() {
  // Clips and machines already handed out live on through their shared pointers; a later load
  // makes new objects.
  controllers_.clear();
  clips_.clear();
}

AnimService& EnsureAnimService(Runtime& rt) {
  if (AnimService* s = rt.Service<AnimService>()) return *s;
  return *rt.AddService(std::make_unique<AnimService>(rt));
}

}  // namespace engine::anim
