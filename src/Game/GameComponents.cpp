/*
 * Fills the registry through which a template's component names lead to C++ types. The engine's
 * scene, physics and interface modules add their types first, then the game adds its own with one
 * Add call per class, pairing the type with a text name. Nothing is kept here: the pairs live in
 * the registry the caller passes in. A template can name one of these components once this
 * function has run on that registry, so it belongs in start-up, ahead of the first template that
 * uses them.
 */
#include "GameComponents.h"

#include "AppUtil.h"
#include "CoinController.h"
#include "Controller/BlockController.h"
#include "Controller/BridgeBlockController.h"
#include "DiskController.h"
#include "CommonLibrary/NotificationTest.h"
#include "Controller/CameraController.h"
#include "Controller/CameraShake.h"
#include "Controller/EnemyController.h"
#include "Controller/FanController.h"
#include "Controller/GoalBlockController.h"
#include "Controller/PlayerController.h"
#include "Dialogs/ResultDialog.h"
#include "Dialogs/ResumeDialog.h"
#include "Dialogs/TopDialog.h"
#include "Extensions/ObservableLongPointerDownTrigger.h"
#include "Extensions/ObservableShortPointerDownTrigger.h"
#include "LocalizeText.h"
#include "LocalizeText3D.h"
#include "Manager/AdManager.h"
#include "Manager/BallManager.h"
#include "Manager/BlockManager.h"
#include "Manager/BlockRowManager.h"
#include "Manager/DialogManager.h"
#include "Manager/FloorManager.h"
#include "Manager/MoneyManager.h"
#include "Manager/PlayerDataManager.h"
#include "Manager/SceneManager.h"
#include "Manager/TimeManager.h"
#include "Manager/TutorialManager.h"
#include "Model/Player.h"
#include "UI/ButtonCollect.h"
#include "UI/ButtonMusic.h"
#include "UI/ButtonResumeCollect.h"
#include "UI/ButtonSound.h"
#include "UI/ButtonUpgradeEarning.h"
#include "UI/ButtonUpgradePower.h"
#include "UI/ButtonUpgradeSpeed.h"
#include "UI/ButtonUpgradeVideo.h"
#include "UI/ButtonVibration.h"
#include "UI/ButtonVideResumeCollect.h"
#include "UI/ButtonVideoCollect.h"
#include "UI/DragHint.h"
#include "UI/LevelProgressBar.h"
#include "Util/ObjectPool.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/SceneComponents.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/ui/UiComponents.h"

// The string, not the C++ class name, is what a template refers to. A class can be renamed or
// moved to another namespace with its string left alone, but changing a string cuts off the
// templates that still use the old one. A new component needs its include above and an Add line
// here.
void RegisterGameComponents(platform::ComponentRegistry& registry) {
    platform::RegisterSceneComponents(registry);
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterUiComponents(registry);

    // Global namespace
    registry.Add<CoinController>("CoinController");
    // The registered names carry no namespace, so global classes and those under Kelvra or
    // CommonLibrary share one flat set of names. Give a new class a name that no other line uses,
    // even when its namespace differs.
    registry.Add<DiskController>("DiskController");
    registry.Add<LocalizeText>("LocalizeText");
    registry.Add<LocalizeText3D>("LocalizeText3D");

    // Controller
    registry.Add<Kelvra::Controller::BlockController>("BlockController");
    registry.Add<Kelvra::Controller::BridgeBlockController>("BridgeBlockController");
    registry.Add<Kelvra::Controller::CameraController>("CameraController");
    registry.Add<Kelvra::Controller::CameraShake>("CameraShake");
    registry.Add<Kelvra::Controller::EnemyController>("EnemyController");
    registry.Add<Kelvra::Controller::FanController>("FanController");
    registry.Add<Kelvra::Controller::GoalBlockController>("GoalBlockController");
    registry.Add<Kelvra::Controller::PlayerController>("PlayerController");

    // Manager
    registry.Add<Kelvra::Manager::AdManager>("AdManager");
    registry.Add<Kelvra::Manager::BallManager>("BallManager");
    // A block object carries a BlockManager and may carry a BlockController or
    // BridgeBlockController beside it. The state dump tells the block's kind by which of the two
    // it finds, so the three stay separate components.
    registry.Add<Kelvra::Manager::BlockManager>("BlockManager");
    registry.Add<Kelvra::Manager::BlockRowManager>("BlockRowManager");
    registry.Add<Kelvra::Manager::DialogManager>("DialogManager");
    registry.Add<Kelvra::Manager::FloorManager>("FloorManager");
    registry.Add<Kelvra::Manager::MoneyManager>("MoneyManager");
    registry.Add<Kelvra::Manager::PlayerDataManager>("PlayerDataManager");
    registry.Add<Kelvra::Manager::SceneManager>("SceneManager");
    registry.Add<Kelvra::Manager::TimeManager>("TimeManager");
    registry.Add<Kelvra::Manager::TutorialManager>("TutorialManager");

    // Model
    registry.Add<Kelvra::Model::Player>("Player");

    // UI
    registry.Add<Kelvra::UI::ButtonCollect>("ButtonCollect");
    registry.Add<Kelvra::UI::ButtonResumeCollect>("ButtonResumeCollect");
    registry.Add<Kelvra::UI::ButtonUpgradeEarning>("ButtonUpgradeEarning");
    registry.Add<Kelvra::UI::ButtonUpgradePower>("ButtonUpgradePower");
    registry.Add<Kelvra::UI::ButtonUpgradeSpeed>("ButtonUpgradeSpeed");
    // The three video upgrade buttons are distinct types, one per upgrade, so each has its own
    // entry although a single ButtonUpgradeVideo header is included for them.
    registry.Add<Kelvra::UI::ButtonUpgradeVideoEarning>("ButtonUpgradeVideoEarning");
    registry.Add<Kelvra::UI::ButtonUpgradeVideoPower>("ButtonUpgradeVideoPower");
    registry.Add<Kelvra::UI::ButtonUpgradeVideoSpeed>("ButtonUpgradeVideoSpeed");
    registry.Add<Kelvra::UI::ButtonVibration>("ButtonVibration");
    registry.Add<Kelvra::UI::ButtonSound>("ButtonSound");
    registry.Add<Kelvra::UI::ButtonMusic>("ButtonMusic");
    registry.Add<Kelvra::UI::ButtonVideResumeCollect>("ButtonVideResumeCollect");
    registry.Add<Kelvra::UI::ButtonVideoCollect>("ButtonVideoCollect");
    registry.Add<Kelvra::UI::LevelProgressBar>("LevelProgressBar");
    registry.Add<Kelvra::UI::DragHint>("DragHint");

    // Dialogs
    registry.Add<Kelvra::Dialogs::ResultDialog>("ResultDialog");
    registry.Add<Kelvra::Dialogs::ResumeDialog>("ResumeDialog");
    registry.Add<Kelvra::Dialogs::TopDialog>("TopDialog");

    // CommonLibrary
    registry.Add<CommonLibrary::NotificationTest>("NotificationTest");

    // Extensions
    registry.Add<Kelvra::Extensions::ObservableLongPointerDownTrigger>("ObservableLongPointerDownTrigger");
    // The long and short triggers differ in their hold time, 1 s against 0.01 s. Their shared base
    // TimedPointerDownTrigger has no entry: its constructor is protected and needs a duration, so
    // it cannot be created on its own.
    registry.Add<Kelvra::Extensions::ObservableShortPointerDownTrigger>("ObservableShortPointerDownTrigger");

    // Util
    registry.Add<Kelvra::Util::ObjectPool>("ObjectPool");
}
