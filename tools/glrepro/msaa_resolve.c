/* One multisampled draw and its resolve, in plain SDL and GL calls and nothing else of the
 * game's: a hidden window on SDL's offscreen driver, a GL 3.3 core context (GLES 3.0 when that
 * fails), a framebuffer of multisampled colour and depth-stencil renderbuffers, one triangle, a
 * blit into a single-sampled texture and a glReadPixels of it.
 *
 * It exists to tell a driver or emulator fault from one of ours: Mesa's software driver crashes
 * on this under qemu-user for arm64 exactly where the game's multisampled tests do, and draws it
 * right natively. Built and run by tools/glrepro/run.sh, never by the normal build or CI.
 *
 *   msaa_resolve [SAMPLES]    SAMPLES 0 draws single-sampled (the control case); default 4
 *
 * Exit status 0 when the picture is right, 1 when it is wrong, 2 when GL could not start.
 */
#include <SDL.h>
#include <epoxy/gl.h>
#include <stdio.h>
#include <stdlib.h>

enum { kW = 320, kH = 180 };

static const char* kVertex =
    "in vec2 pos;\n"
    "void main() { gl_Position = vec4(pos, 0.0, 1.0); }\n";
static const char* kFragment =
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0); }\n";

static GLuint Compile(GLenum kind, const char* header, const char* body) {
  const char* parts[2] = {header, body};
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 2, parts, NULL);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, NULL, log);
    fprintf(stderr, "shader: %s\n", log);
    exit(2);
  }
  return s;
}

static void Check(const char* step) {
  GLenum e = glGetError();
  if (e != GL_NO_ERROR) {
    fprintf(stderr, "GL error 0x%x after %s\n", e, step);
    exit(1);
  }
  printf("ok: %s\n", step);
  fflush(stdout);
}

static SDL_GLContext OpenContext(SDL_Window** window, int es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  *window = SDL_CreateWindow("msaa", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!*window) return NULL;
  SDL_GLContext c = SDL_GL_CreateContext(*window);
  if (!c) SDL_DestroyWindow(*window);
  return c;
}

int main(int argc, char** argv) {
  int samples = argc > 1 ? atoi(argv[1]) : 4;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = NULL;
  SDL_GLContext context = OpenContext(&window, 0);
  if (!context) context = OpenContext(&window, 1);
  if (!context) {
    fprintf(stderr, "no GL context: %s\n", SDL_GetError());
    return 2;
  }
  SDL_GL_MakeCurrent(window, context);
  const int es = !epoxy_is_desktop_gl();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  printf("GL %s, renderer %s, GL_MAX_SAMPLES %d, asked for %d samples\n", (const char*)glGetString(GL_VERSION),
         (const char*)glGetString(GL_RENDERER), maxSamples, samples);
  if (samples > maxSamples) {
    fprintf(stderr, "the driver allows at most %d samples\n", maxSamples);
    return 2;
  }

  /* The single-sampled texture the picture is resolved into. */
  GLuint resolveTex, resolveFbo;
  glGenTextures(1, &resolveTex);
  glBindTexture(GL_TEXTURE_2D, resolveTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
  Check("resolve target");

  /* The multisampled scene target: colour and depth-stencil renderbuffers. */
  GLuint rb[2], sceneFbo;
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, kW, kH);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, kW, kH);
  glGenFramebuffers(1, &sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    fprintf(stderr, "scene framebuffer incomplete: 0x%x\n", status);
    return 1;
  }
  GLint got = -1;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
  printf("scene framebuffer complete, %d samples\n", got);
  Check("multisampled target");

  /* One white triangle with a slanted edge on black. */
  const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, header, kVertex));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, header, kFragment));
  glBindAttribLocation(program, 0, "pos");
  glLinkProgram(program);
  const float triangle[] = {-0.8f, -0.9f, 0.7f, -0.6f, -0.1f, 0.9f};
  GLuint vao, vbo;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, NULL);
  Check("program and vertices");

  glViewport(0, 0, kW, kH);
  glEnable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  Check("clear");
  glUseProgram(program);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  Check("draw");

  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
  glBlitFramebuffer(0, 0, kW, kH, 0, 0, kW, kH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  Check("blit resolve");

  static unsigned char pixels[kW * kH * 4];
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  Check("read back");

  int white = 0, between = 0;
  for (int i = 0; i < kW * kH; ++i) {
    unsigned char r = pixels[i * 4];
    if (r >= 235) ++white;
    else if (r > 20) ++between;
  }
  printf("white %d, edge pixels between black and white %d\n", white, between);
  /* Multisampled edges blend; single-sampled ones never do. */
  const int right = white > kW * kH / 5 && (samples >= 2 ? between > 40 : between == 0);
  printf("%s\n", right ? "picture right" : "picture WRONG");

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return right ? 0 : 1;
}
