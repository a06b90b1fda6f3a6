/*
 * Enters AudioSource in the type registry under the name "AudioSource".
 */
#include "platform/audio/audio.h"
#include "platform/engine/reflection.h"
#include "platform/platform_types.h"

namespace platform {

void registerAudioTypes(TypeRegistry& registry) { registry.add<AudioSource>("AudioSource"); }

}  // namespace platform
