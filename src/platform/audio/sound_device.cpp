/*
 * Plays through OpenAL what the world's AudioListener holds. Opening a real or a loopback device
 * ends in install, which creates the context and puts one SoundDevice in the world's slot; from
 * then on a hook in the audio phase runs sync, matching one voice to each listed source. Control
 * flows one way: the sources decide what plays and when it ends, and the voices follow. Buffers
 * are made per clip name on first use and kept until the device closes.
 */
#include "platform/audio/sound_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/log.h"
#include "platform/core/shared_library.h"
#include "platform/engine/content.h"
#include "platform/engine/ref.h"
#include "platform/engine/world.h"

namespace platform {

namespace {

// OpenAL's functions, looked up in libopenal when a device first opens (a
// headless run never maps it). Inside this namespace these pointers stand in
// for the header's functions of the same names.
#define KX_OPENAL_FUNCTIONS(X)                                                                                    \
  X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alDistanceModel) X(alGenBuffers) X(alGenSources)       \
  X(alGetError) X(alGetSourcei) X(alListenerf) X(alSource3f) X(alSourcePause) X(alSourcePlay) X(alSourceStop)     \
  X(alSourcef) X(alSourcei) X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext) X(alcGetProcAddress)      \
  X(alcIsExtensionPresent) X(alcMakeContextCurrent) X(alcOpenDevice)
KX_OPENAL_FUNCTIONS(KX_FUNCTION_POINTER)

// Empty once OpenAL is loaded, else why it is not.
const std::string& loadOpenAl() {
  // A static local, so the library is tried once per process and a failure is remembered too.
  static const std::string error =
      SharedLibrary::openAndBind("libopenal.so.1", [](SharedLibrary& library) { KX_OPENAL_FUNCTIONS(KX_BIND_FUNCTION) });
  return error;
}

// AL wants a pitch above 0; a pitch of 0 is as near a standstill as it goes.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 10.0f;

class SoundDevice {
 public:
  // Takes over the device and the context, which the destructor closes. A null render means a real
  // output device; set, it marks a loopback one.
  SoundDevice(World& world, ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
      : world_(world), device_(device), context_(context), render_(render) {
    recipesFile_ = AudioListener::clipRecipesFile(world);
    alcMakeContextCurrent(context_);
    // Every voice is heard at the listener, unattenuated.
    alDistanceModel(AL_NONE);
    hook_ = world.addPhaseHook(Phase::Audio, [this] { sync(); });
  }

  // Before it goes: its frame hook stops. The world's hooks are gone by the
  // time its services are, so the destructor leaves the world alone.
  void detach() { world_.removePhaseHook(hook_); }

  ~SoundDevice() {
    alcMakeContextCurrent(context_);
    // OpenAL refuses to delete a buffer still attached to a source, so the voices go before the
    // buffers. The context must be current for both, and is released before it is destroyed.
    for (Voice& v : voices_) drop(v);
    for (auto& [name, buffer] : buffers_)
      if (buffer) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool loopback() const { return render_ != nullptr; }

  std::vector<float> render(int frames) {
    // Empty on a real device, which mixes by itself. No sync happens here: the samples hold the
    // voices as the last audio phase left them.
    if (!render_ || frames <= 0) return {};
    std::vector<float> stereo(static_cast<size_t>(frames) * 2);
    alcMakeContextCurrent(context_);
    render_(device_, stereo.data(), frames);
    std::vector<float> mono(static_cast<size_t>(frames));
    // Averages the two channels, so 0.4 and 0.2 give 0.3.
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) * 0.5f;
    return mono;
  }

  // The voices follow the listener's sources.
  void sync() {
    // The current context is shared by the whole process, so another world's device may have
    // changed it since the last call.
    alcMakeContextCurrent(context_);
    AudioListener& listener = world_.service<AudioListener>();
    const auto& sources = listener.sources();
    // A voice ends when its source is gone, has left the listener's list, or has been started
    // again. A restart from id 7 to id 8 drops the old voice here, and the loop below makes a new
    // one that plays from the start.
    std::erase_if(voices_, [&](Voice& v) {
      const bool gone = !v.source || std::find(sources.begin(), sources.end(), v.source.get()) == sources.end() ||
                        v.source->playId() != v.playId;
      if (gone) drop(v);
      return gone;
    });
    alListenerf(AL_GAIN, listener.volume());
    for (AudioSource* s : sources) {
      auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.get() == s; });
      if (it == voices_.end()) it = voices_.insert(voices_.end(), start(*s));
      if (!it->al) continue;  // a clip that plays silence
      const ALuint al = it->al;
      alSourcef(al, AL_GAIN, s->mute ? 0.0f : s->volume());
      const float pitch = std::fabs(s->pitch);
      // The sign is dropped, as in AudioSource::advance. A pitch of 20 becomes 10; NaN or infinity
      // becomes 1, since a NaN would pass through clamp.
      alSourcef(al, AL_PITCH, std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f);
      alSourcei(al, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
      const bool held = s->isPaused() || (listener.paused() && !s->ignoreListenerPause);
      ALint state = AL_INITIAL;
      alGetSourcei(al, AL_SOURCE_STATE, &state);
      // A voice that begins held stays in AL_INITIAL and is played once released. AL_STOPPED is
      // left alone: the device can reach the end of the samples before the listener drops the
      // source, and playing again would repeat the clip.
      if (held && state == AL_PLAYING) alSourcePause(al);
      else if (!held && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(al);
    }
  }

 private:
  struct Voice {
    Ref<AudioSource> source;
    uint64_t playId = 0;
    ALuint al = 0;  // 0: silent
  };

  Voice start(AudioSource& s) {
    Voice v{&s, s.playId(), 0};
    const ALuint buffer = bufferFor(s.clip().name);
    // A silent voice is still returned and kept, so sync does not try to start the source again
    // each frame.
    if (!buffer) return v;
    alGenSources(1, &v.al);
    if (alGetError() != AL_NO_ERROR) {
      world_.log().error("sound: no voice left for '" + s.clip().name + "'; it plays silence");
      v.al = 0;
      return v;
    }
    alSourcei(v.al, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.al, AL_POSITION, 0, 0, 0);
    alSourcei(v.al, AL_BUFFER, static_cast<ALint>(buffer));
    return v;
  }

  void drop(Voice& v) {
    if (!v.al) return;
    alSourceStop(v.al);
    alDeleteSources(1, &v.al);
    v.al = 0;
  }

  // Synthesised on first use; an unknown clip is said once and stays silent.
  ALuint bufferFor(const std::string& name) {
    if (auto it = buffers_.find(name); it != buffers_.end()) return it->second;
    // The entry is made as 0 before anything can fail, so a missing recipe or a failed upload is
    // reported once and later lookups return silence.
    ALuint& buffer = buffers_[name];
    const auto& recipes = world_.service<AudioListener>().clipRecipes(world_);
    auto r = recipes.find(name);
    if (r == recipes.end()) {
      world_.log().error("sound: no recipe for clip '" + name + "' in " + recipesFile_ + "; it plays silence");
      return 0;
    }
    const std::vector<int16_t> pcm = synthesize(r->second);
    // Clears any earlier error so that the check below sees only the next two calls.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), kClipSampleRate);
    if (alGetError() != AL_NO_ERROR) {
      world_.log().error("sound: clip '" + name + "' could not be loaded into the device; it plays silence");
      alDeleteBuffers(1, &buffer);
      buffer = 0;
    }
    return buffer;
  }

  World& world_;
  ALCdevice* device_;
  ALCcontext* context_;
  LPALCRENDERSAMPLESSOFT render_;
  int hook_ = 0;
  std::string recipesFile_;
  std::map<std::string, ALuint> buffers_;
  std::vector<Voice> voices_;
};

// The world's device, when it has one.
struct SoundDeviceSlot {
  std::unique_ptr<SoundDevice> device;
  int shutdownHook = 0;
};

// Owns the device from here on: it is closed if no context can be made, and otherwise handed to
// the SoundDevice.
bool install(World& world, ALCdevice* device, const ALCint* attributes, LPALCRENDERSAMPLESSOFT render) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    world.log().error("sound: the device would not take a context; the game stays silent");
    alcCloseDevice(device);
    return false;
  }
  // A device already open is closed only once the new context exists, so a failed attempt leaves
  // it playing. It must go before the new SoundDevice is built, because its destructor clears the
  // current context that the constructor sets.
  closeSoundDevice(world);
  auto& slot = world.service<SoundDeviceSlot>();
  slot.device = std::make_unique<SoundDevice>(world, device, context, render);
  World* w = &world;
  // Closes the device in the shutdown phase, while its hooks can still be removed.
  slot.shutdownHook = world.addPhaseHook(Phase::Shutdown, [w] { closeSoundDevice(*w); });
  return true;
}

}  // namespace

namespace {

// Whether there is anything to play to: a sound card, or a sound server's
// socket. Asked first, because without either the sound libraries print
// screens of errors while they look, for a result known beforehand. A
// driver chosen by hand (ALSOFT_DRIVERS) is always tried.
bool soundOutputLikely() {
  if (std::getenv("ALSOFT_DRIVERS") || std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    for (const char* socket : {"pulse/native", "pipewire-0"})
      if (std::filesystem::exists(std::filesystem::path(runtime) / socket, ec)) return true;
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  // Without a card the kernel's list opens with a line saying so; an absent or empty file counts
  // the same.
  return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos && !first.empty();
}

}  // namespace

bool openSoundDevice(World& world) {
  if (!soundOutputLikely()) {
    world.log().warning("sound: no sound card or sound server; the game plays silent");
    return false;
  }
  if (!loadOpenAl().empty()) {
    world.log().warning("sound: " + loadOpenAl() + "; the game plays silent");
    return false;
  }
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    world.log().warning("sound: no sound device; the game plays silent");
    return false;
  }
  return install(world, device, nullptr, nullptr);
}

bool openLoopbackSoundDevice(World& world, int sampleRate) {
  if (!loadOpenAl().empty()) {
    world.log().error("sound: " + loadOpenAl());
    return false;
  }
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    world.log().error("sound: this OpenAL has no loopback device");
    return false;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // The device opens only if all three extension functions were found, so one check below covers
  // both failures.
  ALCdevice* device = open && supported && render ? open(nullptr) : nullptr;
  if (!device) {
    world.log().error("sound: the loopback device would not open");
    return false;
  }
  if (!supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    world.log().error("sound: the loopback device cannot mix stereo floats at " + std::to_string(sampleRate) + " Hz");
    alcCloseDevice(device);
    return false;
  }
  // Plain stereo, no head model and no limiter: the mix is the sum of the voices.
  const ALCint attributes[] = {ALC_FREQUENCY, sampleRate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  return install(world, device, attributes, render);
}

void closeSoundDevice(World& world) {
  if (!hasSoundDevice(world)) return;
  auto& slot = world.service<SoundDeviceSlot>();
  // The frame hook goes first so that it cannot run on a destroyed device. The slot itself stays,
  // empty, ready for another install.
  slot.device->detach();
  world.removePhaseHook(slot.shutdownHook);
  slot.device.reset();
}

bool hasSoundDevice(World& world) {
  // The service is asked for by hasService first, so a mere query does not fetch a slot that is
  // not there.
  return world.hasService<SoundDeviceSlot>() && world.service<SoundDeviceSlot>().device != nullptr;
}

std::vector<float> renderSound(World& world, int frames) {
  if (!hasSoundDevice(world)) return {};
  return world.service<SoundDeviceSlot>().device->render(frames);
}

}  // namespace platform
