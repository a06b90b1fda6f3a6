/*
 * Registers the camera, particle system and light components under the names given as strings
 * here.
 */
#include "platform/engine/reflection.h"
#include "platform/platform_types.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"

namespace platform {

void registerRenderTypes(TypeRegistry& registry) {
  registry.add<Camera>("Camera");
  registry.add<ParticleSystem>("ParticleSystem");
  registry.add<Light>("Light");
}

}  // namespace platform
