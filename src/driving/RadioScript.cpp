/*
 * Plays the radio and switches the car's sound objects. In RadioScript, Start, Next and Prev pick
 * a track number and hand it to choose, which keeps i, the clip and the shown name in step; the
 * volume buttons change the source and then redraw the percentage from it. NasheedPlayer loops one
 * random track by itself. RESLoader turns sound objects on or off by scene name or camera view.
 */
#include "driving/RadioScript.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/racing/KX_CarCamera.h"
#include "platform/ui/text.h"
#include "profile/music_volume.h"

namespace game {

namespace {
constexpr const char* kGarageScene = "MainMenu";
constexpr float kVolumeStep = 0.1f;
}  // namespace

// Rounding hides the small errors that steps of 0.1 leave in a float: 0.6999999 reads "70%", where
// cutting off would give "69%".
std::string RadioScript::volumeText(float volume) {
  // nearbyint rounds half to even in the default rounding mode.
  return std::to_string(static_cast<long>(std::nearbyint(volume * 100.0f))) + "%";
}

void RadioScript::Start() {
  if (Nasheeds.empty()) {
    world().log().warning("RadioScript on '" + gameObject().path() + "': no tracks");
    return;
  }
  // The radio is the race's music: it plays at the settings' music volume.
  if (Player) Player->setVolume(readMusicVolume(world().store(), world().log()));
  // The last track is never the first one played.
  const int n = static_cast<int>(Nasheeds.size());
  // The upper bound is left out of the draw, so five tracks give range(0, 4), that is tracks 0 to
  // 3.
  choose(world().random().range(0, n - 1), PlayingOnStart);
  showVolume();
}

// The track must be a valid index into Nasheeds; the callers check for an empty list and wrap the
// number first. With start false the clip is only loaded, ready for a later Play.
void RadioScript::choose(int track, bool start) {
  i = track;
  if (platform::AudioSource* p = Player.get()) {
    p->setClip(Nasheeds[static_cast<size_t>(i)]);
    if (start) p->Play();
  }
  // The name list may be shorter than the track list; a track without a name clears the text, so
  // the previous name does not linger.
  if (platform::Text* t = NasheedNameText.get())
    t->setText(static_cast<size_t>(i) < NasheedsName.size() ? NasheedsName[static_cast<size_t>(i)] : std::string());
}

void RadioScript::showVolume() {
  if (platform::Text* t = VolumeText.get(); t && Player) t->setText(volumeText(Player->volume()));
}

void RadioScript::Next() {
  if (Nasheeds.empty()) return;
  // Wraps round: with four tracks, 3 is followed by 0. Changing track also starts playback.
  choose(i + 1 >= static_cast<int>(Nasheeds.size()) ? 0 : i + 1, true);
}

void RadioScript::Prev() {
  if (Nasheeds.empty()) return;
  choose(i - 1 < 0 ? static_cast<int>(Nasheeds.size()) - 1 : i - 1, true);
}

void RadioScript::PlayResume() {
  platform::AudioSource* p = Player.get();
  // The flag holds what this press does, not what the radio is doing: it begins false, so the
  // first press pauses. The picture then shows the action of the press after it.
  if (play) {
    if (p) p->Play();
    if (platform::Image* im = Pauser.get()) im->sprite = Pause;
  } else {
    if (p) p->Pause();
    if (platform::Image* im = Pauser.get()) im->sprite = Resume;
  }
  play = !play;
}

void RadioScript::VolumeUp() {
  platform::AudioSource* p = Player.get();
  // The negated test refuses a volume of 1 or more and also a NaN, which a plain >= 1 would let
  // through.
  if (!p || !(p->volume() < 1)) return;
  p->setVolume(p->volume() + kVolumeStep);
  showVolume();
}

void RadioScript::VolumeDown() {
  platform::AudioSource* p = Player.get();
  // At least one whole step must be left, so the volume cannot go below zero: 0.35 steps down to
  // about 0.05 and stays there.
  if (!p || !(p->volume() >= kVolumeStep)) return;
  p->setVolume(p->volume() - kVolumeStep);
  showVolume();
}

void RadioScript::reflect(platform::Reflect<RadioScript>& r) {
  r.field("NasheedsName", &RadioScript::NasheedsName)
      .field("Nasheeds", &RadioScript::Nasheeds)
      .field("Player", &RadioScript::Player)
      .field("i", &RadioScript::i)
      .field("Pause", &RadioScript::Pause)
      .field("Resume", &RadioScript::Resume)
      .field("Pauser", &RadioScript::Pauser)
      .field("play", &RadioScript::play)
      .field("PlayingOnStart", &RadioScript::PlayingOnStart)
      .field("NasheedNameText", &RadioScript::NasheedNameText)
      .field("VolumeText", &RadioScript::VolumeText)
      .op("Next", &RadioScript::Next)
      .op("Prev", &RadioScript::Prev)
      .op("PlayResume", &RadioScript::PlayResume)
      .op("VolumeUp", &RadioScript::VolumeUp)
      .op("VolumeDown", &RadioScript::VolumeDown);
}

void NasheedPlayer::startPlayer() {
  auto* source = gameObject().getComponent<platform::AudioSource>();
  if (Nasheeds.empty() || !source) {
    world().log().warning("NasheedPlayer on '" + gameObject().path() + "': needs tracks and a sound source on its object");
    return;
  }
  // Here the bound is the full size, so every track can be drawn, the last included.
  source->setClip(Nasheeds[static_cast<size_t>(world().random().range(0, static_cast<int>(Nasheeds.size())))]);
  source->Play();
  source->loop = true;
}

void RESLoader::Start() { StartSequence(disableSoon()); }

platform::Sequence RESLoader::disableSoon() {
  co_await platform::WaitSeconds(0.2);
  DisableSound();
}

void RESLoader::DisableSound() {
  // This only silences, and only in the garage; startsound only switches on, and only elsewhere.
  // The opposite tests keep the two from undoing each other within one scene.
  if (world().activeScene().name() == kGarageScene && exter) exter->SetActive(false);
}

void RESLoader::startsound() {
  if (world().activeScene().name() != kGarageScene && exter) exter->SetActive(true);
}

void RESLoader::checksound() {
  platform::GameObject* cam = world().findWithTag("ZPT_Camera");
  auto* carCamera = cam ? cam->getComponent<platform::KX_CarCamera>() : nullptr;
  if (!carCamera) return;
  // The TPS view counts as the cabin: it turns the inner sound on and the outer off, and any other
  // view does the reverse. With no camera found, both stay as they were.
  const bool cabin = carCamera->cameraMode == platform::CameraMode::TPS;
  if (inter) inter->SetActive(cabin);
  if (exter) exter->SetActive(!cabin);
}

void RESLoader::reflect(platform::Reflect<RESLoader>& r) {
  r.field("exter", &RESLoader::exter)
      .field("inter", &RESLoader::inter)
      .op("DisableSound", &RESLoader::DisableSound)
      .op("startsound", &RESLoader::startsound)
      .op("checksound", &RESLoader::checksound);
}

}  // namespace game
