#include <gtest/gtest.h>

#include "CommonLibrary/Util/Singleton.h"
#include "Util/Singleton.h"
#include "game/run/TempAssets.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Engine.h"

namespace {

class SceneBound : public Kelvra::Util::Singleton<SceneBound> {};
class Shared : public CommonLibrary::Util::Singleton<Shared> {};

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        platform::ComponentRegistry::Instance().Add<SceneBound>("SingletonTestSceneBound");
        platform::ComponentRegistry::Instance().Add<Shared>("SingletonTestShared");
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
    engine.RunCreate(one);
    EXPECT_EQ(SceneBound::Instance(), &one);
    platform::Destroy(first);
    EXPECT_EQ(SceneBound::Instance(), nullptr);
}

}  // namespace
