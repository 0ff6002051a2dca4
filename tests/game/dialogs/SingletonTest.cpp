#include <gtest/gtest.h>

#include "CommonLibrary/Util/Singleton.h"
#include "Util/Singleton.h"
#include "game/run/TempAssets.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Engine.h"

namespace {

class SceneBound : public Kelvra::Util::Singleton<SceneBound> {};
class Shared : public CommonLibrary::Util::Singleton<Shared> {};
// A surviving single instance that counts its start and pause hooks, over every copy.
class Counted : public CommonLibrary::Util::Singleton<Counted> {
public:
    static inline int starts = 0;
    static inline int pauses = 0;
    void OnStart() override { ++starts; }
    void OnPause(bool) override { ++pauses; }
};

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        platform::ComponentRegistry::Instance().Add<SceneBound>("SingletonTestSceneBound");
        platform::ComponentRegistry::Instance().Add<Shared>("SingletonTestShared");
        platform::ComponentRegistry::Instance().Add<Counted>("SingletonTestCounted");
        assets.Write("Scenes/SingletonScene", R"({"objects": [
            {"name": "A", "components": [{"type": "SingletonTestSceneBound"}, {"type": "SingletonTestShared"}]},
            {"name": "B", "components": [{"type": "SingletonTestSceneBound"}, {"type": "SingletonTestShared"}]}]})");
        platform::InstallSceneLoader(engine);
    }
    void NextFrame() { engine.Frame(1.0f / 60.0f); }

    runtest::TempAssets assets;
    platform::Engine engine;
};

TEST_F(SingletonTest, TheFirstComponentStaysAndADuplicateRemovesItsWholeObject) {
    engine.LoadSceneNow("SingletonScene");
    platform::GameObject* a = engine.Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(engine.Find("B"), nullptr);
    EXPECT_EQ(SceneBound::Instance(), a->GetComponent<SceneBound>());
    EXPECT_EQ(Shared::Instance(), a->GetComponent<Shared>());
    // Only the shared library's base keeps its survivor across scene loads.
    EXPECT_TRUE(a->SurvivesSceneLoad());
}

TEST_F(SingletonTest, InstanceMovesOnToTheNewScenesComponentAfterALoad) {
    engine.LoadSceneNow("SingletonScene");
    Shared* shared = Shared::Instance();
    SceneBound* before = SceneBound::Instance();
    ASSERT_NE(before, nullptr);

    assets.Write("Scenes/Second",
                 R"({"objects": [{"name": "C", "components": [{"type": "SingletonTestSceneBound"}]}]})");
    engine.LoadScene("Second");
    NextFrame();
    NextFrame();
    // The surviving object "A" still holds its first scene's SceneBound, which stays the cached one.
    EXPECT_EQ(SceneBound::Instance(), before);
    EXPECT_EQ(engine.Find("C"), nullptr);
    EXPECT_EQ(Shared::Instance(), shared);

    platform::DestroyImmediate(shared->gameObject());
    EXPECT_EQ(Shared::Instance(), nullptr);
    engine.LoadScene("Second");
    NextFrame();
    ASSERT_NE(engine.Find("C"), nullptr);
    EXPECT_EQ(SceneBound::Instance(), engine.Find("C")->GetComponent<SceneBound>());
}

TEST_F(SingletonTest, AComponentBeingDestroyedIsNoLongerTheInstance) {
    platform::GameObject& first = engine.CreateObject("first");
    SceneBound& one = first.AddComponent<SceneBound>();
    EXPECT_EQ(SceneBound::Instance(), &one);
    platform::Destroy(first);
    EXPECT_EQ(SceneBound::Instance(), nullptr);
}

// The copy a reload brings marks itself for destruction as it is created; until it goes at the end of the
// next frame it neither starts nor hears a pause.
TEST_F(SingletonTest, TheDuplicateOfAReloadNeitherStartsNorHearsAPause) {
    assets.Write("Scenes/Counting", R"({"objects": [{"name": "Keeper", "components": [{"type": "SingletonTestCounted"}]}]})");
    Counted::starts = Counted::pauses = 0;
    engine.LoadSceneNow("Counting");
    NextFrame();
    engine.LoadScene("Counting");
    NextFrame();  // the load at its end brings the duplicate
    engine.SetPaused(true);
    NextFrame();
    EXPECT_EQ(Counted::starts, 1);
    EXPECT_EQ(Counted::pauses, 1);
    EXPECT_EQ(engine.FindObjectsOfType<Counted>().size(), 1u);
}

}  // namespace
