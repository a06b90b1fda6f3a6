/*
 * Enters the garage controller and the components around it, such as the stat bars, level texts
 * and map marks, in the type registry passed in. The names are plain strings, so the compiler does
 * not notice when one differs from its class.
 */
#include "garage/AutoDisableAfterAWhile.h"
#include "garage/CarSelection.h"
#include "garage/ColorAndTextChanger.h"
#include "garage/KX_MainMenuHandler.h"
#include "garage/MapChoiceMarks.h"
#include "garage/StatsShower.h"
#include "garage/UIInfos.h"
#include "garage/UpdateLevels.h"
#include "platform/engine/reflection.h"

namespace game {

void registerGarageTypes(platform::TypeRegistry& registry) {
  registry.add<KX_MainMenuHandler>("KX_MainMenuHandler");
  registry.add<CarSelection>("CarSelection");
  registry.add<UIInfos>("UIInfos");
  registry.add<ColorAndTextChanger>("ColorAndTextChanger");
  registry.add<StatsShower>("StatsShower");
  registry.add<UpdateLevels>("UpdateLevels");
  registry.add<MapChoiceMarks>("MapChoiceMarks");
  registry.add<AutoDisableAfterAWhile>("AutoDisableAfterAWhile");
}

}  // namespace game
