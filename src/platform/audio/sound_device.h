#pragma once
// The sound device: plays the world's sound sources through OpenAL.
//
// Without a device the game is headless (audio.h) and nothing here runs. With
// one, each frame after the listener has moved playback on, every source
// the listener holds gets a voice with its clip's samples (synthesised from
// content/sounds/clips.json), its volume, pitch and loop, and follows its
// play, pause and stop; the listener's volume is the overall gain and its
// pause holds every voice but the ones that ignore it.
//
// Sound is not positional: every voice plays at the listener, as the
// headless game hears it.

#include <vector>

namespace platform {

class World;

// The system's default output. False (with a log line) when there is none;
// the game then stays headless.
bool openSoundDevice(World& world);
// An output in memory mixing stereo at `sampleRate`: renderSound pulls the
// mix. For tests, and anything else that wants the sound as numbers.
bool openLoopbackSoundDevice(World& world, int sampleRate = 44100);
// Closes the world's device; the sources keep playing headless.
void closeSoundDevice(World& world);
bool hasSoundDevice(World& world);

// The next `frames` frames of a loopback device's mix, left and right
// averaged, in -1..1. Empty without a loopback device.
std::vector<float> renderSound(World& world, int frames);

}  // namespace platform
