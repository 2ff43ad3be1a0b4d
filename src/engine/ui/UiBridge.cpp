#include "engine/ui/UiBridge.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine::ui::bridge {

const input::InputState* Input(const Runtime& rt) {
  const auto* in = rt.Service<input::Input>();
  return in ? &in->state() : nullptr;
}

common::Vector2 ScreenSize(const Runtime& rt) {
  const auto* r = rt.Service<render::Renderer>();
  if (!r) return {};
  auto& screen = const_cast<render::Renderer*>(r)->screen();
  return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

float DisplayDpi(const Runtime& rt) {
  auto* platform = rt.Service<platform::PlatformServices>();
  if (!platform) return 0.0f;
  const std::optional<float> dpi = platform->android().DisplayDpi();
  return dpi ? *dpi : 0.0f;
}

struct GlBackend::State {
  ImGuiContext* gui = nullptr;
  // The renderer whose context holds the objects below, and its promise to say before that
  // context goes (0: no objects in any context).
  render::Renderer* renderer = nullptr;
  int watch = 0;
  bool initialised = false;
  bool failed = false;
  struct Uploaded {
    GLuint name = 0;
    uint64_t version = 0;
  };
  std::map<const render::Texture*, Uploaded> textures;
  std::map<const render::Texture*, std::weak_ptr<render::Texture>> owners;
  GLuint fontTexture = 0;
  SDL_Cursor* cursor = nullptr;

  // Deletes every GL object of the UI; the context they live in is current. The next context
  // gets new ones when the UI first draws into it.
  void Release() {
    for (auto& [tex, up] : textures)
      if (up.name) glDeleteTextures(1, &up.name);
    textures.clear();
    owners.clear();
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    fontTexture = 0;
    if (initialised) {
      ImGuiContext* previous = ImGui::GetCurrentContext();
      ImGui::SetCurrentContext(gui);
      ImGui_ImplOpenGL3_Shutdown();
      ImGui::SetCurrentContext(previous);
    }
    initialised = false;
    failed = false;
    renderer = nullptr;
    watch = 0;
  }

  void DropCursor() {
    if (!cursor) return;
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
};

GlBackend::GlBackend(ImGuiContext* gui) : state_(std::make_unique<State>()) { state_->gui = gui; }

GlBackend::~GlBackend() {
  state_->DropCursor();
  if (state_->watch) {
    state_->renderer->ForgetContextLoss(state_->watch);
    if (state_->renderer->MakeContextCurrent()) state_->Release();
  }
}

bool GlBackend::showsCursor() const { return state_->cursor != nullptr; }

// Makes the renderer's context current when it draws, and has the renderer tell before that
// context goes: names made in one context mean nothing (or another object) in the next.
bool GlBackend::Drawing(Runtime& rt) {
  auto* r = rt.Service<render::Renderer>();
  if (!r || !r->drawing() || !r->MakeContextCurrent()) return false;
  State& s = *state_;
  if (s.watch == 0) {
    s.watch = r->OnContextLoss([&s] {
      s.Release();
      // The window the cursor was shown on goes with the context.
      s.DropCursor();
    });
    s.renderer = r;
  }
  return s.renderer == r;
}

namespace {

// The atlas as one channel of coverage, read back as (1, 1, 1, coverage): the white RGBA texels
// the GL back-end would make, under any filtering, in a quarter of the memory.
GLuint UploadFontCoverage(ImFontAtlas& fonts) {
  unsigned char* coverage = nullptr;
  int w = 0, h = 0;
  fonts.GetTexDataAsAlpha8(&coverage, &w, &h);  // rebuilt from the font data after a clear
  if (!coverage || w <= 0 || h <= 0) return 0;
  GLuint name = 0;
  GLint previous = 0, unpack = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return name;
}

}  // namespace

bool GlBackend::Start(Runtime& rt) {
  auto* r = rt.Service<render::Renderer>();
  State& s = *state_;
  if (!ImGui_ImplOpenGL3_Init(r->isGles() ? "#version 300 es" : "#version 330 core")) return false;
  s.initialised = true;
  // The back-end would upload the atlas as RGBA, from an RGBA copy made for it: 8 MB with our
  // glyph ranges, at the game's busiest moment, the first frame. It makes its objects around a
  // one-texel stand-in instead, and the real atlas goes up as one channel.
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* fonts = io.Fonts;
  bool made = false;
  {
    ImFontAtlas standIn;
    standIn.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(1));
    standIn.TexPixelsAlpha8[0] = 0;
    standIn.TexWidth = standIn.TexHeight = 1;
    io.Fonts = &standIn;
    made = ImGui_ImplOpenGL3_CreateDeviceObjects();
    io.Fonts = fonts;
  }
  s.fontTexture = made ? UploadFontCoverage(*fonts) : 0;
  fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(s.fontTexture)));
  // On the GPU now, its CPU copies only cost memory; a later context rebuilds them from the font
  // data the atlas keeps.
  fonts->ClearTexData();
  return s.fontTexture != 0;
}

void GlBackend::Present(Runtime& rt, ImDrawData* data) {
  if (!data || !Drawing(rt) || state_->failed) return;
  if (!state_->initialised && !Start(rt)) {
    rt.log().Error("UI drawing could not start on this GL context; the UI is laid out but not drawn");
    state_->failed = true;
    return;
  }
  ImGui_ImplOpenGL3_NewFrame();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ImGui_ImplOpenGL3_RenderDrawData(data);
}

void* GlBackend::TextureId(Runtime& rt, const std::shared_ptr<render::Texture>& picture) {
  if (!picture || !Drawing(rt) || picture->width() <= 0 || picture->height() <= 0) return nullptr;
  // Pictures that are gone free their GPU copy.
  for (auto it = state_->owners.begin(); it != state_->owners.end();) {
    if (it->second.expired()) {
      glDeleteTextures(1, &state_->textures[it->first].name);
      state_->textures.erase(it->first);
      it = state_->owners.erase(it);
    } else {
      ++it;
    }
  }
  State::Uploaded& up = state_->textures[picture.get()];
  state_->owners[picture.get()] = picture;
  if (up.name != 0 && up.version == picture->version()) return reinterpret_cast<void*>(static_cast<intptr_t>(up.name));
  if (up.name == 0) glGenTextures(1, &up.name);
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, up.name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->width(), picture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture->pixels().data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  up.version = picture->version();
  return reinterpret_cast<void*>(static_cast<intptr_t>(up.name));
}

bool GlBackend::SetCursor(const std::shared_ptr<render::Texture>& picture, common::Vector2 hotSpot) {
  // No video (headless): the choice is still kept by the service.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Cursor* made = nullptr;
  if (picture && picture->width() > 0 && picture->height() > 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture->pixels().data()), picture->width(),
                                                        picture->height(), 32, picture->width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (s) {
      // The system refuses a hot spot outside the picture; the nearest texel inside serves.
      const int hx = std::clamp(static_cast<int>(hotSpot.x), 0, picture->width() - 1);
      const int hy = std::clamp(static_cast<int>(hotSpot.y), 0, picture->height() - 1);
      made = SDL_CreateColorCursor(s, hx, hy);
      SDL_FreeSurface(s);
    }
    if (!made) return false;
  }
  SDL_SetCursor(made ? made : SDL_GetDefaultCursor());
  if (state_->cursor) SDL_FreeCursor(state_->cursor);
  state_->cursor = made;
  return true;
}

}  // namespace engine::ui::bridge
