// Every behaviour type of the game, in one list. A type is registered under
// its class name, which is the name scene files use.

#include "game/register.h"

#include "customisation/AdditionalTuning.h"
#include "customisation/flag_stripes.h"
#include "customisation/KX_UIModificationUpgrade.h"
#include "customisation/horns_and_sirens.h"
#include "customisation/KX_UIModificationWheel.h"
#include "customisation/KX_VehicleUpgrade_Brake.h"
#include "customisation/KX_VehicleUpgrade_Engine.h"
#include "customisation/KX_VehicleUpgrade_Handling.h"
#include "customisation/KX_VehicleUpgrade_NOS.h"
#include "customisation/KX_VehicleUpgrade_Paint.h"
#include "customisation/KX_VehicleUpgrade_Speed.h"
#include "customisation/KX_VehicleUpgrade_Spoiler.h"
#include "customisation/KX_VehicleUpgrade_SpoilerManager.h"
#include "customisation/KX_VehicleUpgrade_WheelManager.h"
#include "customisation/PaintButton.h"
#include "customisation/PaintManager.h"
#include "customisation/PlateNums.h"
#include "customisation/PlateNumsSystem.h"
#include "customisation/SpoilerButton.h"
#include "customisation/StatsSetter.h"
#include "customisation/Tuning.h"
#include "customisation/UpgradeLevelLabel.h"
#include "driving/KX_CarCameraShake.h"
#include "driving/KX_UIGameOverPanel.h"
#include "driving/ModeChanger.h"
#include "driving/RadioScript.h"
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
#include "garage/car_framing.h"
#include "garage/ChangeCamerasPosition.h"
#include "garage/ColorAndTextChanger.h"
#include "garage/GarageCamera.h"
#include "garage/KX_MainMenuHandler.h"
#include "garage/MapChoiceMarks.h"
#include "garage/StatsShower.h"
#include "garage/UIInfos.h"
#include "garage/UpdateLevels.h"
#include "garage/scenery.h"
#include "menus/ChoiceMarks.h"
#include "menus/LanguageChanger.h"
#include "menus/LoadingScreenSceneLoader.h"
#include "menus/SceneLoading.h"
#include "menus/SmallUI.h"
#include "menus/ThemedUI.h"
#include "menus/UIMenuManager.h"
#include "menus/UISettingsManager.h"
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
#include "rewards/prize_badge.h"
#include "rewards/RentCarSystem.h"
#include "rewards/Rewarder.h"

namespace game {

// Boot calls this after the platform's own types and before any scene is registered. Each add
// needs the complete class, so a new behaviour takes two edits here: its header among the includes
// and its line in the list. The section headings only help the reader; they have no effect on
// registration.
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
  // CameraAnimSystem looks for this component on the current car's own object and shows its Name
  // as the caption. A car without it causes a warning and the previous caption stays.
  registry.add<UIInfos>();
  // The purchase showcase holds two references to this type, the garage's floating caption and the
  // showcase's own stars, and calls change() on both after a car has been spawned.
  registry.add<ColorAndTextChanger>();
  // PlayCarAnim calls UpdateStats on it after the spawn, so that call comes once the garage has
  // been told to change cars.
  registry.add<StatsShower>();
  registry.add<UpdateLevels>();
  registry.add<MapChoiceMarks>();
  registry.add<CarFraming>();
  // Not the same type as MapChoiceMarks above: this one comes from the menus folder, that one from
  // garage, and scene files must name the right one.
  registry.add<ChoiceMarks>();
  // Its one reflected field, Secs, is declared with a lower bound of 0 and is 3 when a scene
  // leaves it out. The wait starts in OnEnable, not Start, so it is armed on every activation.
  registry.add<AutoDisableAfterAWhile>();
  // CameraSetter writes this camera's desiredDistance. Its reference has the same name as this
  // class, which is why the header spells the type game::GarageCamera.
  registry.add<GarageCamera>();
  // On Awake it makes itself the world's instance, the one that Instance() hands out. The stand-by
  // used otherwise is a single static object whose isPressing is cleared on each request.
  // onDragEvent is static too, so its listeners are shared by all surfaces and are not tied to one
  // scene's object.
  registry.add<CameraDragController>();
  // Writes the camera distance once, 0.1 seconds after Start. desire is 0 by default, so a scene
  // that sets the camera reference but omits desire sends 0 to the camera.
  registry.add<CameraSetter>();
  registry.add<ChangeCamerasPosition>();
  // Reflects three operations, PlayCarAnim, PlayCarAnimBought and Close, besides its fields.
  registry.add<CameraAnimSystem>();
  registry.add<EnvoChanger>();
  registry.add<interiorsystem>();
  registry.add<decal_shift>();
  // Customisation: upgrades and their shop, paint, wheels, spoilers, plates and flags
  registry.add<KX_VehicleUpgrade_Engine>();
  registry.add<KX_VehicleUpgrade_Brake>();
  registry.add<KX_VehicleUpgrade_Handling>();
  registry.add<KX_VehicleUpgrade_Speed>();
  registry.add<KX_VehicleUpgrade_NOS>();
  registry.add<KX_UIModificationUpgrade>();
  registry.add<KX_UIModificationWheel>();
  registry.add<KX_VehicleUpgrade_Paint>();
  registry.add<KX_VehicleUpgrade_Spoiler>();
  registry.add<KX_VehicleUpgrade_SpoilerManager>();
  registry.add<KX_VehicleUpgrade_WheelManager>();
  registry.add<PaintManager>();
  registry.add<PaintButton>();
  registry.add<SpoilerButton>();
  registry.add<PlateNums>();
  registry.add<PlateNumsSystem>();
  registry.add<AdditionalTuning>();
  registry.add<FlagStripes>();
  registry.add<Tuning>();
  registry.add<StatsSetter>();
  registry.add<UpgradeLevelLabel>();
  // Menus
  registry.add<LoadingScreenSceneLoader>();
  // Cases, free ladder and rental
  registry.add<GiftSystem>();
  registry.add<PrizeBadge>();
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
  // Horns and sirens
  registry.add<TuneHorn>();
  registry.add<ClickHorn>();
  registry.add<Horn>();
  registry.add<Sirens>();
  registry.add<KX_VehicleUpgrade_Siren>();
  // Driving
  registry.add<ModeChanger>();
  registry.add<KX_UIGameOverPanel>();
  registry.add<RecordRecorder>();
  registry.add<RadioScript>();
  registry.add<NasheedPlayer>();
  registry.add<RESLoader>();
  registry.add<KX_CarCameraShake>();
  registry.add<KX_EngineSmoke>();
  // The drone types stand here, among the driving ones. DroneController owns its input through a
  // unique_ptr, which rules out the implicit copy, so the class declares a copy constructor of its
  // own for templates.
  registry.add<DroneController>();
  registry.add<DroneThings>();
  registry.add<Demo>();
  // Holds references only, yet needs its line here for scenes to name it. The field
  // uiJoysticDroneMovement has no "k" in its reflected name either, and scene files must spell it
  // that way.
  registry.add<DroneUI>();
  registry.add<DroneCameraController>();
  // Menu screen, settings, themes, loading, languages and small interface behaviours
  registry.add<UISettingsManager>();
  // Some types in this last group, such as CheckSFXVolume and ThemedUIData, have no include of the
  // same name. A header can declare several behaviours, and each one needs its own line.
  registry.add<CheckSFXVolume>();
  registry.add<UIMenuManager>();
  registry.add<ThemedUIData>();
  registry.add<ThemedUI>();
  registry.add<ThemedUIElement>();
  registry.add<LoadScene>();
  registry.add<LoadingScreenExample>();
  registry.add<QUALITY>();
  registry.add<LanguageChanger>();
  registry.add<ChangerText>();
  registry.add<Inactive>();
  registry.add<UIDisabler>();
  registry.add<BlackOuter>();
  registry.add<Avatars>();
  registry.add<KX_UIKeyEnter>();
  registry.add<KX_UIButtonSound>();
  registry.add<FollowTarget>();
  registry.add<LookAtCamera>();
}

}  // namespace game
