// The framework's sound-source helper.

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/engine/world.h"
#include "platform/racing/racing_settings.h"

namespace platform {

// Puts the source on a new child object of its own, so it can later be removed without touching
// `on`. Returns null when `on` belongs to no world, so callers have to allow for that.
AudioSource* RacingSettings::createAudioSource(GameObject& on, const std::string& name, const AudioClip& clip, float volume,
                                               bool loop, bool playNow, bool destroyWhenFinished, float minDistance,
                                               float maxDistance) {
  World* w = on.world();
  if (!w) {
    // The object has no world to log through, so the message goes to the current one, if there is
    // one.
    if (World* cur = World::current())
      cur->log().error("createAudioSource: '" + on.name() + "' is not in a scene; no sound source '" + name + "' made");
    return nullptr;
  }
  GameObject& holder = on.createChild(name);
  // Set up while inactive, so the source first goes live fully configured.
  holder.SetActive(false);
  auto& source = holder.addComponent<AudioSource>();
  source.setClip(clip);
  source.setVolume(volume);
  source.loop = loop;
  source.playOnAwake = playNow;
  source.minDistance = minDistance;
  source.maxDistance = maxDistance;
  if (destroyWhenFinished) holder.addComponent<DestroyWhenSilent>();
  holder.SetActive(true);
  return &source;
}

void DestroyWhenSilent::Update() {
  auto* source = gameObject().getComponent<AudioSource>();
  // Without a clip it never sounds, so it would never finish.
  if (!source || source->clip().empty()) {
    world().destroy(&gameObject());
    return;
  }
  // The listener keeps every source that is playing or paused.
  const auto& sounding = world().service<AudioListener>().sources();
  bool now = std::find(sounding.begin(), sounding.end(), source) != sounding.end();
  if (now) heard_ = true;
  else if (heard_) world().destroy(&gameObject());
}

}  // namespace platform
