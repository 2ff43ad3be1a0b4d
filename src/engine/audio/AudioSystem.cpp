// Everything that speaks OpenAL lives in this file.
#include "engine/audio/AudioSystem.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "common/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine::audio {

namespace {

// Our world is left-handed (z forward), OpenAL's right-handed (-z forward): flip z.
void ToAl(common::Vector3 v, ALfloat out[3]) {
  // A point 3 units ahead, (0, 0, 3), becomes (0, 0, -3).
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

std::atomic<int> g_waveFolderCount{0};

// The process id separates games running at the same time, and the counter separates several audio
// systems within one process. The error_code overloads keep a file system failure from throwing.
std::string FreshWaveFile() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec) /
                 ("sandbox-audio-" + std::to_string(::getpid()) + "-" + std::to_string(g_waveFolderCount++));
  fs::create_directories(dir, ec);
  return (dir / "mix.wav").string();
}

// Used for the loopback context, for the number of frames rendered per update and for the clip
// TakeMix returns. The three must agree, or the recorded mix would have the wrong speed and
// length.
constexpr int kLoopbackFrequency = 22050;
// The whole mix plays 6 dB down, so that a few full-scale sounds at once (every brick of a
// struck wall) add up without reaching the top; the device's limiter holds anything beyond.
constexpr float kMixHeadroom = 0.5f;
constexpr std::size_t kMaxVoices = 200;  // OpenAL Soft's default pool is 256 sources
// Nothing here plays through effect slots (the low-pass is the direct filter), and each send the
// context allows costs memory on every one of its voices (about 0.4 MB a send).
constexpr ALCint kAuxiliarySends = 0;

}  // namespace

// Owns the OpenAL objects. Each voice has a source of its own, while buffers are shared by all
// voices of the same clip. The helpers that make OpenAL calls expect the context to be current
// already, so callers run MakeCurrent first.
struct AudioSystem::Impl {
  // What a voice's OpenAL source was last given. Each AL call takes the context's locks and,
  // on a playing source, queues a property update for the mixer thread; a struck wall keeps
  // dozens of voices playing whose settings rarely change from one frame to the next, so only
  // what changed is sent.
  struct Sent {
    bool any = false;  // nothing sent yet: the first Apply sends everything
    float gain = 0, pitch = 0, reference = 0, maxDistance = 0, gainHf = 0;
    // Looping has its own sent flag because SetLooping runs before the first Apply, when `any` is
    // still false.
    bool spatial = false, looping = false, loopingSent = false;
    ALfloat position[3] = {0, 0, 0};
  };
  struct Voice {
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip;  // keeps its buffer alive while it plays
    float volumeScale = 1.0f;
    Sent sent;
  };
  struct Buffer {
    // Weak, so that the cache does not keep a clip alive; SweepBuffers deletes the buffer once the
    // clip is gone.
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  bool efx = false;
  // One filter object serves every voice: Apply loads it with a voice's gain and attaches it
  // before the next voice changes it.
  ALuint filter = 0;
  double loopbackOwed = 0.0;  // frames of mix owed to the loopback device
  std::vector<ALshort> scratch;
  std::vector<int16_t> kept;  // the loopback mix, when asked to keep it

  std::unordered_map<uint32_t, Voice> voices;
  // Starts at 1 because sources use 0 for "no voice".
  uint32_t nextVoice = 1;
  std::unordered_map<uint64_t, Buffer> buffers;
  // Not owned. Sources and listeners take themselves out when they are disabled.
  std::vector<AudioSource*> sources;
  std::vector<AudioListener*> listeners;
  std::vector<uint32_t> pointVoices;
  // The device is paused while the game is in the background (a phone's home button): the
  // mixer thread stops and nothing sounds over other apps. Set from SDL's event watch.
  LPALCDEVICEPAUSESOFT devicePause = nullptr;
  LPALCDEVICERESUMESOFT deviceResume = nullptr;
  // Atomic because the event watch may set it from another thread.
  std::atomic<bool> background{false};
  bool watching = false;
  bool warnedFull = false;
  uint64_t frames = 0;

  // OpenAL calls act on whichever context is current, so every entry point that touches voices
  // selects this one first.
  void MakeCurrent() const {
    if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Returns the clip's buffer, uploading the samples on first use. A failure returns 0 and is not
  // cached, so the next start of the clip tries again.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip->id());
    if (it != buffers.end()) return it->second.buffer;
    // Reading the error also clears it. Without this, an error left by an earlier call would be
    // taken for a failure of alGenBuffers.
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    // OpenAL places only mono buffers in 3D, so a stereo clip is not positioned even on a spatial
    // source.
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b, format, clip->pcm().data(), static_cast<ALsizei>(clip->pcm().size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    buffers[clip->id()] = Buffer{clip, b};
    return b;
  }

  // Settings of a voice from its source (or, for a point one-shot, from `point`).
  void Apply(Voice& v, const AudioSource* owner, const common::Vector3* point) {
    const ALuint s = v.source;
    float gain = v.volumeScale;
    bool spatial = true;
    float minDistance = 1.0f, maxDistance = 500.0f;
    common::Vector3 position{};
    // -1 means no filter. It has to differ from 0, which is a filter that removes the high
    // frequencies.
    float gainHf = -1.0f;
    float pitch = 1.0f;
    if (owner) {
      // Muting sets the gain to 0 and lets the voice run on, so unmuting continues at the place
      // the sound has reached by then.
      gain *= owner->mute() ? 0.0f : owner->volume();
      spatial = owner->spatial();
      minDistance = owner->minDistance();
      maxDistance = owner->maxDistance();
      position = const_cast<AudioSource*>(owner)->transform().position();
      pitch = owner->pitch();
      if (auto* lp = owner->GetComponent<AudioLowPassFilter>(); lp && lp->enabled() && lp->object().activeInHierarchy())
        gainHf = std::clamp(AudioLowPassFilter::GainHfForCutoff(lp->cutoffFrequency), 0.0f, 1.0f);
    } else if (point) {
      position = *point;
    }
    gain = std::max(gain, 0.0f);
    // OpenAL takes no negative pitch, so 0 and -1 both play at 0.01, and 12 plays at 10.
    pitch = std::clamp(pitch, 0.01f, 10.0f);
    // Keeps the reference distance above zero, since the distance model divides by a sum built on
    // it.
    const float ref = std::max(minDistance, 1e-4f);
    // The maximum may not lie below the reference: distances 10 and 5 play as 10 and 10.
    maxDistance = std::max(maxDistance, ref);
    ALfloat p[3] = {0, 0, 0};
    // A 2D sound keeps position (0, 0, 0), which together with the relative flag below puts it on
    // the listener wherever that goes.
    if (spatial) ToAl(position, p);

    Sent& was = v.sent;
    const bool all = !was.any;
    if (all || gain != was.gain) alSourcef(s, AL_GAIN, gain);
    if (all || pitch != was.pitch) alSourcef(s, AL_PITCH, pitch);
    if (all || spatial != was.spatial) {
      alSourcei(s, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
      // No rolloff for 2D sounds, so distance never fades them.
      alSourcef(s, AL_ROLLOFF_FACTOR, spatial ? 1.0f : 0.0f);
    }
    if (all || spatial != was.spatial || !std::equal(p, p + 3, was.position)) alSourcefv(s, AL_POSITION, p);
    if (all || ref != was.reference) alSourcef(s, AL_REFERENCE_DISTANCE, ref);
    if (all || maxDistance != was.maxDistance) alSourcef(s, AL_MAX_DISTANCE, maxDistance);
    if (efx && filter && (all || gainHf != was.gainHf)) {
      if (gainHf >= 0.0f) {
        alFilterf(filter, AL_LOWPASS_GAIN, 1.0f);
        alFilterf(filter, AL_LOWPASS_GAINHF, gainHf);
        alSourcei(s, AL_DIRECT_FILTER, static_cast<ALint>(filter));  // OpenAL copies the settings
      } else {
        // Detaches the filter once its component is disabled, inactive or gone; otherwise the
        // voice would stay muffled.
        alSourcei(s, AL_DIRECT_FILTER, AL_FILTER_NULL);
      }
    }
    // Recorded only after the comparisons above, so the next call sends just what differs from
    // these values.
    was.any = true;
    was.gain = gain;
    was.pitch = pitch;
    was.spatial = spatial;
    std::copy(p, p + 3, was.position);
    was.reference = ref;
    was.maxDistance = maxDistance;
    was.gainHf = gainHf;
  }

  // Separate from Apply because only a source's main voice can loop. Point sounds never come here
  // and keep OpenAL's default of not looping.
  void SetLooping(Voice& v, bool loop) {
    if (v.sent.loopingSent && v.sent.looping == loop) return;
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    v.sent.looping = loop;
    v.sent.loopingSent = true;
  }

  bool Playing(uint32_t id) const {
    auto it = voices.find(id);
    if (it == voices.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  // Not the opposite of Playing: a paused voice is neither, so it is kept. An unknown id counts as
  // finished, which lets callers drop it from their lists.
  bool Finished(uint32_t id) const {
    auto it = voices.find(id);
    if (it == voices.end()) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED || state == AL_INITIAL;
  }
  // Erasing the voice also drops its hold on the clip, which may let the next SweepBuffers delete
  // the buffer.
  void Release(uint32_t id) {
    auto it = voices.find(id);
    if (it == voices.end()) return;
    alSourceStop(it->second.source);
    // Detached after the stop, because OpenAL refuses to change the buffer of a playing source. A
    // buffer can be deleted only when no source uses it.
    alSourcei(it->second.source, AL_BUFFER, 0);
    alDeleteSources(1, &it->second.source);
    voices.erase(it);
  }

  void SweepBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
      // Each voice holds its clip, so an expired clip means no voice still uses this buffer.
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }
};

// Opens the device for the mode, falls back to the loopback mixer if that gives no context, then
// sets up distance fading, the filter and the event watch. If even the loopback fails, the context
// stays null: StartVoice then returns 0 and OnFrameEnd does nothing.
AudioSystem::AudioSystem(engine::Runtime& rt, AudioMode mode, AudioOptions options)
    : runtime_(rt), mode_(mode), options_(std::move(options)), mixer_(std::make_shared<AudioMixer>()),
      impl_(std::make_unique<Impl>()) {
  common::Log& log = rt.log();
  Impl& im = *impl_;

  // A loopback device has no output of its own; it mixes only when OnFrameEnd asks it for samples.
  // On failure it leaves device and context null, which is what the checks below test.
  auto openLoopback = [&]() {
    im.device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!im.device) return;
    // A loopback context has to be told its channels, sample type and frequency, since no hardware
    // supplies them. The list ends with 0.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, kLoopbackFrequency, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE,
                            ALC_MAX_AUXILIARY_SENDS, kAuxiliarySends, 0};
    im.context = alcCreateContext(im.device, attrs);
    if (!im.context) {
      alcCloseDevice(im.device);
      im.device = nullptr;
      return;
    }
    im.loopback = true;
  };

  switch (mode) {
    case AudioMode::Device:
      im.device = alcOpenDevice(nullptr);
      if (!im.device) log.Warning("Audio: no sound device could be opened; the game carries on without sound");
      break;
    // OpenAL Soft reads its environment variables when it loads its configuration, so the driver
    // is chosen before the device is opened.
    case AudioMode::Null:
      ::setenv("ALSOFT_DRIVERS", "null", 1);
      im.device = alcOpenDevice(nullptr);
      break;
    case AudioMode::Wave: {
      if (options_.waveFile.empty()) options_.waveFile = FreshWaveFile();
      std::error_code ec;
      // An old recording must go first: the check after opening takes the file's existence as
      // proof that the wave writer runs.
      std::filesystem::remove(options_.waveFile, ec);
      const std::string conf = options_.waveFile + ".alsoft.conf";
      {
        // The inner block closes the stream, so the settings are on disk before OpenAL reads them.
        std::ofstream out(conf);
        out << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=" << options_.frequency
            << "\n[wave]\nfile=" << options_.waveFile << "\n";
      }
      ::setenv("ALSOFT_CONF", conf.c_str(), 1);
      ::setenv("ALSOFT_DRIVERS", "wave", 1);
      im.device = alcOpenDevice(nullptr);
      if (im.device && !std::filesystem::exists(options_.waveFile, ec))
        log.Warning("Audio: the wave writer is not available (audio was opened earlier in this process); "
                    "nothing is recorded");
      break;
    }
    case AudioMode::Silent:
      break;
  }

  if (im.device && !im.loopback) {
    // The limiter keeps many loud sounds at once (a big ball into a wall of bricks) from
    // clipping: the mix is turned down for a moment instead.
    const ALCint attrs[] = {ALC_FREQUENCY,           options_.frequency, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE,
                            ALC_MAX_AUXILIARY_SENDS, kAuxiliarySends,    0};
    im.context = alcCreateContext(im.device, attrs);
    if (!im.context) {
      // Closed and set to null so that the loopback can take the device's place.
      alcCloseDevice(im.device);
      im.device = nullptr;
      if (mode != AudioMode::Device) log.Warning("Audio: the sound device did not start; carrying on without sound");
    }
  }
  // Reached in Silent mode and whenever the chosen device did not start. Voices still advance and
  // finish as frames run, so code that waits on isPlaying behaves as it does with sound.
  if (!im.context) openLoopback();
  if (!im.context) {
    log.Error("Audio: no mixer could be started; every sound is off");
    return;
  }

  im.MakeCurrent();
  // The gain is reference / distance between the two limits: with a minimum of 2, a sound 8 units
  // away plays at 2 / 8 = 0.25. Nearer than the minimum it grows no louder, and past the maximum
  // it fades no further.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Turns off Doppler shifts, so movement does not alter a sound's pitch.
  alDopplerFactor(0.0f);
  im.efx = alcIsExtensionPresent(im.device, "ALC_EXT_EFX") == ALC_TRUE;
  if (im.efx) {
    alGetError();
    alGenFilters(1, &im.filter);
    alFilteri(im.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    if (alGetError() != AL_NO_ERROR) {
      // With this false, Apply leaves filters alone and hasFilters reports their absence.
      im.efx = false;
      im.filter = 0;
    }
  }
  if (!im.efx) log.Warning("Audio: the mixer has no low-pass filter; sounds play unfiltered");
  WatchAppEvents();
}

namespace {

// Android sends these from its own thread and the game's thread stops soon after, so they are
// caught as they are sent; pausing the device is safe from any thread.
int AppEventWatch(void* self, SDL_Event* event) {
  if (event->type == SDL_APP_WILLENTERBACKGROUND) static_cast<AudioSystem*>(self)->SetInBackground(true);
  else if (event->type == SDL_APP_DIDENTERFOREGROUND) static_cast<AudioSystem*>(self)->SetInBackground(false);
  // SDL ignores what an event watch returns.
  return 0;
}

}  // namespace

void AudioSystem::WatchAppEvents() {
  Impl& im = *impl_;
  if (!im.device || im.loopback) return;  // the loopback mixes only when frames run
  if (alcIsExtensionPresent(im.device, "ALC_SOFT_pause_device") == ALC_TRUE) {
    // The pause calls belong to an extension, so they are looked up at run time. Both are needed:
    // a device that could pause but not resume would stay silent.
    im.devicePause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(im.device, "alcDevicePauseSOFT"));
    im.deviceResume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(im.device, "alcDeviceResumeSOFT"));
  }
  if (!im.devicePause || !im.deviceResume) {
    runtime_.log().Warning("Audio: the device cannot pause; sound goes on while the game is in the background");
    return;
  }
  // SDL counts the starts of a subsystem. The destructor gives this one back, but only if
  // `watching` was set.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    runtime_.log().Warning(std::string("Audio: application events are not watched (") + SDL_GetError() +
                           "); sound goes on while the game is in the background");
    return;
  }
  SDL_AddEventWatch(&AppEventWatch, this);
  im.watching = true;
}

void AudioSystem::SetInBackground(bool background) {
  Impl& im = *impl_;
  // The exchange runs first, so the state is recorded even when the device cannot pause. A
  // repeated event finds the same value and does not pause or resume twice.
  if (im.background.exchange(background) == background || !im.device || !im.devicePause) return;
  if (background) im.devicePause(im.device);
  else im.deviceResume(im.device);
}

bool AudioSystem::inBackground() const { return impl_->background.load(); }

// The watch goes first, so that no later event reaches a device that Close has already shut.
AudioSystem::~AudioSystem() {
  if (impl_->watching) {
    SDL_DelEventWatch(&AppEventWatch, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  Close();
}

// Sources are reset even without a context. Their ids are about to become invalid, and with the
// pointer cleared their later calls, destructors included, no longer reach this system. A second
// Close finds no context and stops there.
void AudioSystem::Close() {
  Impl& im = *impl_;
  for (AudioSource* s : im.sources) {
    s->mainVoice_ = 0;
    s->oneShots_.clear();
    s->registeredWith_ = nullptr;
  }
  im.sources.clear();
  if (!im.context) return;
  im.MakeCurrent();
  for (auto& [id, v] : im.voices) {
    // The order matters: sources let go of their buffers before the buffers are deleted, and both
    // go before the context and then the device.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  im.voices.clear();
  im.pointVoices.clear();
  for (auto& [id, b] : im.buffers) alDeleteBuffers(1, &b.buffer);
  im.buffers.clear();
  if (im.filter) alDeleteFilters(1, &im.filter);
  im.filter = 0;
  // A context should not be current when it is destroyed.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(im.context);
  alcCloseDevice(im.device);
  im.context = nullptr;
  im.device = nullptr;
}

// The swap leaves the store empty, so each call returns only what was mixed since the last one.
// The clip is empty unless the loopback runs with keepMix set.
std::shared_ptr<AudioClip> AudioSystem::TakeMix() {
  std::vector<int16_t> mix;
  mix.swap(impl_->kept);
  return AudioClip::FromPcm16("mix", std::move(mix), 2, kLoopbackFrequency);
}

bool AudioSystem::mixing() const { return impl_->context != nullptr; }
bool AudioSystem::hasFilters() const { return impl_->efx; }

// Counts voices that are sounding; paused ones, and finished ones not yet released, are left out.
int AudioSystem::voiceCount() const {
  impl_->MakeCurrent();
  int n = 0;
  for (const auto& [id, v] : impl_->voices) n += impl_->Playing(id) ? 1 : 0;
  return n;
}

void AudioSystem::AddListener(AudioListener& listener) {
  auto& v = impl_->listeners;
  // A listener already in the list is not added twice.
  if (std::find(v.begin(), v.end(), &listener) == v.end()) v.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
  auto& v = impl_->listeners;
  v.erase(std::remove(v.begin(), v.end(), &listener), v.end());
}

// Goes by the objects' creation order, not by when listeners were enabled: one on the third object
// wins over one on the seventh even if it joined the list later.
AudioListener* AudioSystem::FirstListener() const {
  AudioListener* best = nullptr;
  for (AudioListener* l : impl_->listeners)
    if (l->isActiveAndEnabled() && (!best || l->object().creationOrder() < best->object().creationOrder())) best = l;
  return best;
}

void AudioSystem::Register(AudioSource& source) {
  if (source.registeredWith_ == this) return;
  impl_->sources.push_back(&source);
  source.registeredWith_ = this;
}

void AudioSystem::Unregister(AudioSource& source) {
  if (source.registeredWith_ != this) return;
  auto& v = impl_->sources;
  v.erase(std::remove(v.begin(), v.end(), &source), v.end());
  source.registeredWith_ = nullptr;
}

// Returns the new voice's id, or 0 when nothing was started: no context, a missing or empty clip,
// the voice limit, or an OpenAL failure.
uint32_t AudioSystem::StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                                 bool loop) {
  Impl& im = *impl_;
  if (!im.context || !clip || clip->empty()) return 0;
  im.MakeCurrent();
  // Finished voices count until they are released, which for one-shots normally happens at the
  // frame's end. Many short sounds within one frame can therefore reach the limit.
  if (im.voices.size() >= kMaxVoices) {
    if (!im.warnedFull) runtime_.log().Warning("Audio: too many sounds at once; new ones are dropped");
    im.warnedFull = true;
    return 0;
  }
  const ALuint buffer = im.BufferFor(clip);
  if (!buffer) return 0;
  alGetError();
  Impl::Voice v;
  alGenSources(1, &v.source);
  if (alGetError() != AL_NO_ERROR) return 0;
  v.clip = clip;
  v.volumeScale = volumeScale;
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  im.SetLooping(v, loop);
  // Applied before playing, so the sound does not begin with OpenAL's default gain and position.
  im.Apply(v, &source, nullptr);
  alSourcePlay(v.source);
  const uint32_t id = im.nextVoice++;
  im.voices.emplace(id, std::move(v));
  return id;
}

// No source owns this voice, so its position and volume stay as set here. Its id goes into
// pointVoices, through which OnFrameEnd releases it when it ends. At the voice limit the sound is
// dropped without a warning.
void AudioSystem::StartAtPoint(const std::shared_ptr<AudioClip>& clip, common::Vector3 position, float volume) {
  Impl& im = *impl_;
  if (!im.context || !clip || clip->empty()) return;
  im.MakeCurrent();
  if (im.voices.size() >= kMaxVoices) return;
  const ALuint buffer = im.BufferFor(clip);
  if (!buffer) return;
  alGetError();
  Impl::Voice v;
  alGenSources(1, &v.source);
  if (alGetError() != AL_NO_ERROR) return;
  v.clip = clip;
  v.volumeScale = volume;
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  im.Apply(v, nullptr, &position);
  alSourcePlay(v.source);
  const uint32_t id = im.nextVoice++;
  im.voices.emplace(id, std::move(v));
  im.pointVoices.push_back(id);
}

bool AudioSystem::VoicePlaying(uint32_t voice) const {
  if (!voice) return false;
  impl_->MakeCurrent();
  return impl_->Playing(voice);
}

// Leaves the voice in the map. It now counts as finished, so the next frame's end releases it
// through its source or the point list.
void AudioSystem::StopVoice(uint32_t voice) {
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  impl_->MakeCurrent();
  alSourceStop(it->second.source);
}

void AudioSystem::PauseVoice(uint32_t voice, bool paused) {
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  impl_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
  // Both state checks matter: alSourcePlay on a playing source would restart it from the
  // beginning, and on a stopped one would play it again.
  if (paused && state == AL_PLAYING) alSourcePause(it->second.source);
  if (!paused && state == AL_PAUSED) alSourcePlay(it->second.source);
}

void AudioSystem::ReleaseVoice(uint32_t voice) {
  if (!voice || !impl_->context) return;
  impl_->MakeCurrent();
  impl_->Release(voice);
}

// Sends a source's current settings to its voices and releases the finished ones, clearing their
// ids in the source.
void AudioSystem::SyncSource(AudioSource& source) {
  Impl& im = *impl_;
  if (!im.context) return;
  im.MakeCurrent();
  if (source.mainVoice_) {
    if (auto it = im.voices.find(source.mainVoice_); it != im.voices.end()) {
      im.Apply(it->second, &source, nullptr);
      im.SetLooping(it->second, source.loop());
    }
    // While paused_ is set the id is kept, even if the clip had ended before Pause was called.
    // UnPause clears the flag, and the next sync then releases such a voice.
    if (!source.paused_ && im.Finished(source.mainVoice_)) {
      im.Release(source.mainVoice_);
      source.mainVoice_ = 0;
    }
  }
  auto& shots = source.oneShots_;
  for (auto it = shots.begin(); it != shots.end();) {
    if (im.Finished(*it)) {
      im.Release(*it);
      it = shots.erase(it);
    } else {
      if (auto v = im.voices.find(*it); v != im.voices.end()) im.Apply(v->second, &source, nullptr);
      ++it;
    }
  }
}

// Places the listener, starts and updates the sources, frees what has ended and renders the
// loopback last, so that its mix already contains this frame's changes. With no active listener
// the last placement stays in force.
void AudioSystem::OnFrameEnd() {
  Impl& im = *impl_;
  if (!im.context) return;
  im.MakeCurrent();

  if (AudioListener* l = FirstListener()) {
    const Transform& t = l->transform();
    ALfloat p[3], o[6];
    // OpenAL takes the orientation as six floats, the forward direction followed by the up
    // direction.
    ToAl(t.position(), p);
    ToAl(t.forward(), o);
    ToAl(t.up(), o + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, o);
  }
  // The listener's gain scales the whole mix: a master volume of 0 dB gives 1.0 * 0.5 = 0.5.
  alListenerf(AL_GAIN, mixer_->masterGain() * kMixHeadroom);

  // Copy: a source started here may not change the list, but play-on-awake calls come back in.
  std::vector<AudioSource*> sources = im.sources;
  for (AudioSource* s : sources) {
    if (s->registeredWith_ != this) continue;
    if (s->autoPlayDue_) {
      // Cleared whether or not the clip starts, so a clip assigned in a later frame does not begin
      // by itself.
      s->autoPlayDue_ = false;
      if (s->playOnAwake() && s->clip()) s->Play();
    }
    // Sources without voices are skipped, so idle ones cost almost nothing here.
    if (s->mainVoice_ || !s->oneShots_.empty()) SyncSource(*s);
  }
  for (auto it = im.pointVoices.begin(); it != im.pointVoices.end();) {
    if (im.Finished(*it)) {
      im.Release(*it);
      it = im.pointVoices.erase(it);
    } else {
      ++it;
    }
  }
  // The low six bits are zero on every 64th frame, so unused buffers are looked for only then.
  if ((++im.frames & 63u) == 0) im.SweepBuffers();

  if (im.loopback) {
    // Carries the fraction over: at 60 frames a second each update owes 367.5 frames, so 367 and
    // 368 are rendered in turn and no time is lost. Unscaled time keeps the sound at normal speed
    // when game time is slowed.
    im.loopbackOwed += static_cast<double>(runtime_.time().unscaledDeltaTime()) * kLoopbackFrequency;
    auto frames = static_cast<std::size_t>(im.loopbackOwed);
    im.loopbackOwed -= static_cast<double>(frames);
    if (frames > 0) {
      // Two samples per frame, because the loopback context is stereo.
      im.scratch.resize(frames * 2);
      alcRenderSamplesSOFT(im.device, im.scratch.data(), static_cast<ALCsizei>(frames));
      if (options_.keepMix) im.kept.insert(im.kept.end(), im.scratch.begin(), im.scratch.end());
    }
  }
}

}  // namespace engine::audio
