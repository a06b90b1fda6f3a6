/*
 * Registers four classes with the type registry, each under a string spelled exactly like its
 * class name.
 */
#include "platform/engine/reflection.h"
#include "profile/AdButtonEnabler.h"
#include "profile/AdChecker.h"
#include "profile/Added.h"
#include "profile/admanager.h"

namespace game {

void registerAdTypes(platform::TypeRegistry& registry) {
  registry.add<admanager>("admanager");
  registry.add<Added>("Added");
  registry.add<AdButtonEnabler>("AdButtonEnabler");
  registry.add<AdChecker>("AdChecker");
}

}  // namespace game
