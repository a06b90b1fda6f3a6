// Every behaviour type of the game, in one list. A type is registered under
// its class name, which is the name scene files use.

#include "game/register.h"

#include "drone/Demo.h"
#include "drone/DroneCameraController.h"
#include "drone/DroneController.h"
#include "drone/DroneThings.h"
#include "drone/DroneUI.h"
#include "garage/AutoDisableAfterAWhile.h"
#include "garage/CameraAnimSystem.h"
#include "garage/CameraDragController.h"
#include "garage/CameraSetter.h"
#include "garage/CarSelection.h"
#include "garage/ChangeCamerasPosition.h"
#include "garage/ColorAndTextChanger.h"
#include "garage/GarageCamera.h"
#include "garage/KX_MainMenuHandler.h"
#include "garage/MapChoiceMarks.h"
#include "garage/StatsShower.h"
#include "garage/UIInfos.h"
#include "garage/UpdateLevels.h"
#include "menus/LoadingScreenSceneLoader.h"
#include "multiplayer/KX_TandemHandler.h"
#include "multiplayer/KX_TandemLobbyManager.h"
#include "multiplayer/KX_UI_GameplayTandem.h"
#include "multiplayer/KX_UI_PlayerListLine.h"
#include "multiplayer/KX_UI_PlayerNameTag.h"
#include "multiplayer/KX_UI_RoomListLine.h"
#include "multiplayer/TrafficSetter.h"
#include "platform/engine/reflection.h"
#include "profile/AdButtonEnabler.h"
#include "profile/AdChecker.h"
#include "profile/Added.h"
#include "profile/admanager.h"
#include "profile/CheatCodeSystem.h"
#include "profile/LoadingLoader.h"
#include "menus/PlaySound.h"
#include "rewards/FreeRewards.h"
#include "rewards/GiftSystem.h"
#include "rewards/RentCarSystem.h"
#include "rewards/Rewarder.h"

namespace game {

void registerGameTypes(platform::TypeRegistry& registry) {
  // Profile and advertisements
  registry.add<LoadingLoader>();
  registry.add<CheatCodeSystem>();
  registry.add<admanager>();
  registry.add<Added>();
  registry.add<AdButtonEnabler>();
  registry.add<AdChecker>();
  // Garage
  registry.add<KX_MainMenuHandler>();
  registry.add<CarSelection>();
  registry.add<UIInfos>();
  registry.add<ColorAndTextChanger>();
  registry.add<StatsShower>();
  registry.add<UpdateLevels>();
  registry.add<MapChoiceMarks>();
  registry.add<AutoDisableAfterAWhile>();
  registry.add<GarageCamera>();
  registry.add<CameraDragController>();
  registry.add<CameraSetter>();
  registry.add<ChangeCamerasPosition>();
  registry.add<CameraAnimSystem>();
  // Menus
  registry.add<LoadingScreenSceneLoader>();
  // Cases, free ladder and rental
  registry.add<GiftSystem>();
  registry.add<FreeRewards>();
  registry.add<Rewarder>();
  registry.add<RentCarSystem>();
  registry.add<PlaySound>();
  // Online play
  registry.add<KX_TandemLobbyManager>();
  registry.add<KX_UI_RoomListLine>();
  registry.add<KX_UI_PlayerListLine>();
  registry.add<KX_TandemHandler>();
  registry.add<KX_UI_GameplayTandem>();
  registry.add<KX_UI_PlayerNameTag>();
  registry.add<TrafficSetter>();
  // Drone mode
  registry.add<DroneController>();
  registry.add<DroneThings>();
  registry.add<Demo>();
  registry.add<DroneUI>();
  registry.add<DroneCameraController>();
}

}  // namespace game
