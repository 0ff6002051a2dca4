/*
 * Exercises the registry of open dialogs: showing adds a dialog at the end, the last one is
 * current, and hiding removes an entry from any position while the others keep their order. Each
 * test gets its own engine and a small scene written to temporary assets, with three bare dialog
 * templates. Entries leave the registry at once, but objects leave the scene only as frames run,
 * so the tests check the two separately. Later tests cover a scene reload, a template that cannot
 * be loaded, and the destruction of a dialog or of the manager itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Manager/DialogManager.h"
#include "game/run/TempAssets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/Need.h"

namespace {

using Kelvra::Dialogs::DialogId;
using Kelvra::Manager::DialogManager;

// Records whether its dialog was already registered when it was created and when it started.
class DialogProbe : public platform::Component {
public:
    // Static, because the loader creates the probe from its type name and the test holds no
    // pointer to it. The fixture clears the list for each test.
    static inline std::vector<std::string> seen;
    void OnCreate() override { Record("create"); }
    void OnStart() override { Record("start"); }

private:
    void Record(const char* when) {
        DialogManager* manager = DialogManager::Instance();
        // The probe sits on the Canvas child while the registry holds the dialog's top object, so
        // the comparison has to use the root.
        const bool registered = manager && manager->GetDialog(DialogId::TopDialog) == &gameObject().Root();
        seen.push_back(std::string(when) + (registered ? ": registered" : ": not registered"));
    }
};

class DialogManagerTest : public ::testing::Test {
protected:
    // The order matters: the probe's type name and the asset files must exist before anything that
    // names them is loaded, and the scene loader must be installed before the scene is asked for.
    DialogManagerTest() {
        platform::ComponentRegistry::Instance().Add<DialogProbe>("DialogProbe");
        for (const char* name : {"TopDialog", "ResumeDialog", "ResultDialog"})
            assets.Write(std::string("Prefabs/Dialogs/") + name,
                         std::string(R"({"name": ")") + name + R"(", "children": [{"name": "Canvas"}]})");
        assets.Write("Scenes/DialogScene", R"({"objects": [
            {"name": "DialogManager", "components": [{"type": "DialogManager"}]},
            {"name": "Other"}]})");
        platform::InstallSceneLoader(engine);
        engine.LoadSceneNow("DialogScene");
        DialogProbe::seen.clear();
    }

    DialogManager& Manager() { return Need(DialogManager::Instance(), "the dialog manager"); }
    std::vector<DialogId> Open() { return Manager().OpenDialogIds(); }
    // Leaves out roots already marked for destruction, so a count of 0 can mean "going" as well as
    // "gone".
    int RootsNamed(const std::string& name) {
        int count = 0;
        for (auto& root : engine.Roots()) count += root->Name() == name && !root->IsBeingDestroyed();
        return count;
    }
    void NextFrame() { engine.Frame(1.0f / 60.0f); }

    // Declared before the engine and so destroyed after it: the asset files outlast every object
    // the engine still holds.
    runtest::TempAssets assets;
    platform::Engine engine;
};

TEST_F(DialogManagerTest, ShowingTwiceKeepsOneDialogAndReturnsTheSameObject) {
    platform::GameObject* first = Manager().Show(DialogId::TopDialog);
    // The second call must find the open entry and return its object, neither making another copy
    // nor adding a second entry.
    platform::GameObject* second = Manager().Show(DialogId::TopDialog);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Open(), std::vector<DialogId>{DialogId::TopDialog});
    EXPECT_EQ(engine.Find("TopDialog(Clone)"), first);
    EXPECT_NE(engine.Find("TopDialog(Clone)/Canvas"), nullptr);
}

TEST_F(DialogManagerTest, TheLastOpenDialogIsCurrentAndTheOneBelowReturnsAfterAHide) {
    platform::GameObject* top = Manager().Show(DialogId::TopDialog);
    platform::GameObject* resume = Manager().Show(DialogId::ResumeDialog);
    EXPECT_FALSE(Manager().isCurrentDialogId(DialogId::TopDialog));
    EXPECT_TRUE(Manager().isCurrentDialogId(DialogId::ResumeDialog));
    EXPECT_TRUE(Manager().isCurrentDialog(resume));
    EXPECT_FALSE(Manager().isCurrentDialog(top));
    EXPECT_EQ(Manager().GetCurrentDialogId(), DialogId::ResumeDialog);

    Manager().Hide(DialogId::ResumeDialog);
    EXPECT_TRUE(Manager().isCurrentDialogId(DialogId::TopDialog));
    EXPECT_EQ(Manager().GetCurrentDialog(), top);
    EXPECT_EQ(Manager().GetDialog(DialogId::ResumeDialog), nullptr);
    EXPECT_TRUE(resume->IsBeingDestroyed());  // the entry is gone at once, the object at the end of the frame
    NextFrame();
    EXPECT_EQ(RootsNamed("ResumeDialog(Clone)"), 0);
}

TEST_F(DialogManagerTest, WithNoDialogOpenNothingIsCurrent) {
    EXPECT_EQ(Manager().GetDialogCount(), 0);
    EXPECT_EQ(Manager().GetCurrentDialog(), nullptr);
    EXPECT_EQ(Manager().GetCurrentDialogId(), std::nullopt);
    for (DialogId id : {DialogId::TopDialog, DialogId::ResumeDialog, DialogId::ResultDialog})
        EXPECT_FALSE(Manager().isCurrentDialogId(id));
    // With nothing open the current dialog is null too, so merely comparing the two pointers would
    // answer true here; null must never count as current.
    EXPECT_FALSE(Manager().isCurrentDialog(nullptr));
    EXPECT_FALSE(Manager().isCurrentDialog(engine.Find("Other")));
}

TEST_F(DialogManagerTest, HidingWhatIsNotOpenChangesNothing) {
    Manager().Show(DialogId::ResultDialog);
    Manager().Show(DialogId::TopDialog);
    // Three misses in a row: an id that is not open, an object that is no dialog, and null. None
    // may close the top dialog instead.
    Manager().Hide(DialogId::ResumeDialog);
    Manager().Hide(engine.Find("Other"));
    Manager().Hide(nullptr);
    EXPECT_EQ(Open(), (std::vector<DialogId>{DialogId::ResultDialog, DialogId::TopDialog}));

    Manager().Hide(DialogId::TopDialog);
    // The repeated hide finds no TopDialog entry and must not go on to close ResultDialog beneath
    // it.
    Manager().Hide(DialogId::TopDialog);
    EXPECT_EQ(Open(), std::vector<DialogId>{DialogId::ResultDialog});
}

TEST_F(DialogManagerTest, HidingByIdADialogBelowTheTopClosesItAndKeepsTheTop) {
    Manager().Show(DialogId::TopDialog);
    platform::GameObject* resume = Manager().Show(DialogId::ResumeDialog);
    platform::GameObject* result = Manager().Show(DialogId::ResultDialog);
    // ResumeDialog is in the middle of three, so removing it must not disturb the current dialog,
    // ResultDialog.
    Manager().Hide(DialogId::ResumeDialog);
    EXPECT_EQ(Open(), (std::vector<DialogId>{DialogId::TopDialog, DialogId::ResultDialog}));
    EXPECT_TRUE(resume->IsBeingDestroyed());
    EXPECT_EQ(Manager().GetCurrentDialog(), result);
    Manager().Hide(DialogId::TopDialog);
    EXPECT_EQ(Open(), std::vector<DialogId>{DialogId::ResultDialog});
}

TEST_F(DialogManagerTest, HidingByObjectRemovesOnlyThatEntryAndKeepsTheOrder) {
    Manager().Show(DialogId::TopDialog);
    platform::GameObject* resume = Manager().Show(DialogId::ResumeDialog);
    Manager().Show(DialogId::ResultDialog);
    Manager().Hide(resume);
    EXPECT_EQ(Open(), (std::vector<DialogId>{DialogId::TopDialog, DialogId::ResultDialog}));
    // A dialog shown again goes to the end as the newest one; it does not get its old middle place
    // back.
    Manager().Show(DialogId::ResumeDialog);
    EXPECT_EQ(Open(),
              (std::vector<DialogId>{DialogId::TopDialog, DialogId::ResultDialog, DialogId::ResumeDialog}));
}

TEST_F(DialogManagerTest, ADialogsComponentsAreCreatedBeforeItIsRegisteredAndFindItByTheirFirstFrame) {
    // Replaces the plain template with one carrying the probe; this has to happen before Show
    // makes the copy.
    assets.Write(
        "Prefabs/Dialogs/TopDialog",
        R"({"name": "TopDialog", "children": [{"name": "Canvas", "components": [{"type": "DialogProbe"}]}]})");
    Manager().Show(DialogId::TopDialog);
    NextFrame();
    // A component of a dialog therefore cannot look its own dialog up while it is being created;
    // from its start hook on it can.
    EXPECT_EQ(DialogProbe::seen, (std::vector<std::string>{"create: not registered", "start: registered"}));
}

TEST_F(DialogManagerTest, ATemplateThatCannotBeLoadedRegistersNothing) {
    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    std::filesystem::remove(assets.Root() / "Prefabs/Dialogs/ResultDialog.json");
    // Deleting the file is not enough, because a template already in the cache could still be
    // served from there.
    platform::Resources::ClearCache();
    EXPECT_EQ(Manager().Show(DialogId::ResultDialog), nullptr);
    EXPECT_EQ(Manager().GetDialogCount(), 0);
    EXPECT_FALSE(platform::Log::Captured().empty());
    platform::Log::CaptureForTests(false);
}

TEST_F(DialogManagerTest, TheManagerSurvivesAReloadWithItsRegistryAndTheNewCopyIsGoneAfterItsFirstFrame) {
    DialogManager* survivor = &Manager();
    platform::GameObject* result = survivor->Show(DialogId::ResultDialog);
    survivor->Hide(result);  // the game's flows close every dialog before a reload

    // The load is only requested here and takes place in the next frame. The new scene's own
    // manager object goes in the frame after that, which is why the objects are counted after the
    // second one.
    engine.LoadScene("DialogScene");
    NextFrame();
    EXPECT_EQ(DialogManager::Instance(), survivor);
    NextFrame();
    EXPECT_EQ(RootsNamed("DialogManager"), 1);
    EXPECT_EQ(engine.FindObjectsOfType<DialogManager>().size(), 1u);
    EXPECT_EQ(DialogManager::Instance(), survivor);
    EXPECT_EQ(survivor->GetDialogCount(), 0);

    // The registry must still work after the reload, not merely be empty.
    survivor->Show(DialogId::TopDialog);
    EXPECT_EQ(survivor->OpenDialogIds(), std::vector<DialogId>{DialogId::TopDialog});
}

TEST_F(DialogManagerTest, ADialogDestroyedBehindTheManagersBackIsNoLongerOpenAndCanBeShownAgain) {
    platform::GameObject* top = Manager().Show(DialogId::TopDialog);
    // Destroyed without Hide, so the manager is not told; the registry has to drop the dead entry
    // itself, or Show would take the dialog for open.
    platform::Destroy(*top);
    NextFrame();
    EXPECT_EQ(Manager().GetDialogCount(), 0);
    platform::GameObject* again = Manager().Show(DialogId::TopDialog);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Open(), std::vector<DialogId>{DialogId::TopDialog});
}

TEST_F(DialogManagerTest, DestroyingTheManagerClosesEveryDialog) {
    Manager().Show(DialogId::TopDialog);
    Manager().Show(DialogId::ResultDialog);
    platform::Destroy(Manager().gameObject());
    // Two frames leave room for the manager's own removal and for that of the dialogs it closes as
    // it goes.
    NextFrame();
    NextFrame();
    EXPECT_EQ(RootsNamed("TopDialog(Clone)"), 0);
    EXPECT_EQ(RootsNamed("ResultDialog(Clone)"), 0);
    EXPECT_EQ(DialogManager::Instance(), nullptr);
}

}  // namespace
