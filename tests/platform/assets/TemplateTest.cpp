/*
 * Writes small JSON templates and scenes into a temporary asset directory, instantiates them, and
 * compares the resulting objects, fields, handles and log lines with what the JSON asks for.
 * Values travel from the file through the reflected fields of Wiring into the new component, and
 * path strings become handles into the tree just built. Bad input is checked by searching the
 * captured log, hook order by reading the shared Recorder journal. Component types must be
 * registered and the asset root set before anything is loaded, which the fixture does ahead of its
 * tests.
 */
#include <gtest/gtest.h>

#include "../core/Recorder.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoading.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// A component with one field of each kind the templates use.
struct Wiring : Component {
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    Vec3 offset{0};
    Color tint;
    Handle<GameObject> target;
    Handle<Recorder> recorder;
    TemplateRef next;
    std::vector<Handle<GameObject>> list;
    int survivorValue = 0;

    // These strings are the keys a template may use for this component; a key outside the list,
    // such as "cuont", is reported as Wiring.cuont. Renaming one breaks both the JSON in the tests
    // and the log lines they search for.
    template <class B>
    static void Reflect(B& type) {
        type.Field("count", &Wiring::count)
            .Field("speed", &Wiring::speed)
            .Field("flag", &Wiring::flag)
            .Field("text", &Wiring::text)
            .Field("offset", &Wiring::offset)
            .Field("tint", &Wiring::tint)
            .Field("target", &Wiring::target)
            .Field("recorder", &Wiring::recorder)
            .Field("next", &Wiring::next)
            .Field("list", &Wiring::list);
    }
};

class TemplateTest : public ::testing::Test {
protected:
    // The registry, asset root, log capture and journal outlive a single test, so they are set or
    // cleared here. A leftover log line could satisfy Logged by mistake, and a leftover journal
    // entry would fail the exact comparisons.
    void SetUp() override {
        auto& registry = ComponentRegistry::Instance();
        registry.Add<Recorder>("Recorder");
        registry.Add<Wiring>("Wiring");
        Resources::SetRoot(assets.path());
        InstallSceneLoader(engine);
        Log::CaptureForTests(true);
        Log::ClearCaptured();
        Recorder::journal.clear();
    }
    void TearDown() override { Log::CaptureForTests(false); }
    // Matches anywhere within a line, so a test names just the part it cares about. It sees what
    // was captured since the last ClearCaptured.
    bool Logged(const std::string& needle) const {
        for (const auto& line : Log::Captured())
            if (line.find(needle) != std::string::npos) return true;
        return false;
    }
    // Declared before the engine and therefore destroyed after it, as C++ destroys members in
    // reverse order.
    TempDir assets;
    Engine engine;
};

// Reference strings are paths from the object that holds the component: "" is that object, "Arm"
// its child, "Arm/Hand" its grandchild. They point forward to objects that come later in the text,
// and into an inactive branch.
constexpr const char* kDisk = R"({
  "name": "Disk", "tag": "Disk",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Wiring", "count": 3, "speed": 1.5, "flag": true, "text": "hi", "offset": [0, 1, 0],
                  "tint": "#FF000080", "target": "Arm/Hand", "recorder": "Arm", "next": "Stage/Stage_2",
                  "list": ["", "Arm"]}],
  "children": [{"name": "Arm", "active": false,
                "components": [{"type": "Recorder", "label": "arm"}],
                "children": [{"name": "Hand"}]}]
})";

TEST_F(TemplateTest, InstantiatesACloneWithFieldsAndReferences) {
    assets.Write("Prefabs/Disk.json", kDisk);
    GameObject* disk = Instantiate("Prefabs/Disk");
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->Name(), "Disk(Clone)");
    EXPECT_EQ(disk->Tag(), "Disk");
    EXPECT_NEAR(glm::distance(disk->transform().Position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
    auto* wiring = disk->GetComponent<Wiring>();
    ASSERT_NE(wiring, nullptr);
    EXPECT_EQ(wiring->count, 3);
    EXPECT_FLOAT_EQ(wiring->speed, 1.5f);
    EXPECT_TRUE(wiring->flag);
    EXPECT_EQ(wiring->text, "hi");
    // The last two hex digits are alpha: 80 is 128, so the value is 128 / 255, about 0.502.
    EXPECT_NEAR(wiring->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(wiring->next.path, "Stage/Stage_2");
    GameObject* arm = disk->FindChild("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_FALSE(arm->ActiveSelf());
    EXPECT_EQ(wiring->target.Get(), arm->FindChild("Hand"));
    // For a component handle the path still names an object; the handle takes the component of the
    // field's type on it.
    EXPECT_EQ(wiring->recorder.Get(), arm->GetComponent<Recorder>());
    ASSERT_EQ(wiring->list.size(), 2u);
    EXPECT_EQ(wiring->list[0].Get(), disk);
    // The inactive child is not created yet.
    EXPECT_TRUE(Recorder::journal.empty());
}

TEST_F(TemplateTest, CopyOfALiveObjectRemapsReferencesInsideIt) {
    assets.Write("Prefabs/Disk.json", kDisk);
    GameObject* disk = Instantiate("Prefabs/Disk");
    ASSERT_NE(disk, nullptr);
    disk->GetComponent<Wiring>()->text = "changed in play";
    GameObject* copy = Instantiate(*disk);
    ASSERT_NE(copy, nullptr);
    // The suffix is added to the source's current name, which already ends in (Clone).
    EXPECT_EQ(copy->Name(), "Disk(Clone)(Clone)");
    auto* wiring = copy->GetComponent<Wiring>();
    // The source's handle points at the source's own Hand. The copy must hold its own instead, or
    // using one disk would reach into the other.
    EXPECT_EQ(wiring->target.Get(), copy->FindChild("Arm/Hand"));
    EXPECT_EQ(wiring->count, 3);
    EXPECT_EQ(wiring->text, "changed in play") << "a live copy takes the values as they are now";
}

// The template's values are read once and stored into every copy: what play does to one copy reaches
// neither the template nor the copies after it.
TEST_F(TemplateTest, EveryCopyStartsFromTheTemplatesOwnValues) {
    assets.Write("Prefabs/Disk.json", kDisk);
    GameObject* first = Instantiate("Prefabs/Disk");
    ASSERT_NE(first, nullptr);
    auto* played = first->GetComponent<Wiring>();
    played->text = "worn";
    played->count = 99;
    played->tint.r = 0;
    auto* fresh = Instantiate("Prefabs/Disk")->GetComponent<Wiring>();
    EXPECT_EQ(fresh->text, "hi");
    EXPECT_EQ(fresh->count, 3);
    EXPECT_FLOAT_EQ(fresh->tint.r, 1.0f);
}

// One broken child object per case. Its JSON is spliced as it stands into the children array, so
// it must be a complete object without a trailing comma.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* expected;  // part of the logged line
};

class BrokenTemplateTest : public TemplateTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplateTest, ErrorNamesFileObjectAndFieldAndTheRestLoads) {
    const BrokenCase& c = GetParam();
    // The broken child stands before Fine, so loading has to go on past the error to reach Fine.
    assets.Write("Prefabs/Broken.json", std::string(R"({"name": "Top", "children": [)") + c.json +
                                            R"(, {"name": "Fine"}]})");
    GameObject* top = Instantiate("Prefabs/Broken");
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top->FindChild("Fine"), nullptr);
    // One child, not two: the object with the error is dropped whole, even when a single field is
    // wrong.
    EXPECT_EQ(top->ChildCount(), 1u);
    EXPECT_TRUE(Logged("Prefabs/Broken")) << c.name;
    EXPECT_TRUE(Logged(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTemplateTest,
    ::testing::Values(
        BrokenCase{"unknown type", R"({"name": "Bad", "components": [{"type": "Nope"}]})", "unknown component type 'Nope'"},
        BrokenCase{"unknown field", R"({"name": "Bad", "components": [{"type": "Wiring", "cuont": 1}]})", "Wiring.cuont"},
        BrokenCase{"wrong type", R"({"name": "Bad", "components": [{"type": "Wiring", "count": "three"}]})",
                   "Top/Bad"},
        BrokenCase{"fraction for integer", R"({"name": "Bad", "components": [{"type": "Wiring", "count": 1.5}]})",
                   "Wiring.count"},
        BrokenCase{"bad vector", R"({"name": "Bad", "transform": {"position": [1, 2]}})", "transform.position"},
        BrokenCase{"bad colour", R"({"name": "Bad", "components": [{"type": "Wiring", "tint": "red"}]})", "Wiring.tint"}));

TEST_F(TemplateTest, AMissingReferenceIsLoggedAndLeftEmpty) {
    assets.Write("Prefabs/Dangling.json",
                 R"({"name": "D", "components": [{"type": "Wiring", "target": "Nowhere", "count": 2}]})");
    GameObject* made = Instantiate("Prefabs/Dangling");
    ASSERT_NE(made, nullptr);
    // Unlike a wrong value, a path that finds nothing does not cost the object: the handle stays
    // empty and count is still stored.
    EXPECT_FALSE(made->GetComponent<Wiring>()->target);
    EXPECT_EQ(made->GetComponent<Wiring>()->count, 2);
    EXPECT_TRUE(Logged("Wiring.target"));
}

TEST_F(TemplateTest, MalformedJsonAndMissingFilesGiveNothing) {
    assets.Write("Prefabs/Torn.json", R"({"name": )");
    EXPECT_EQ(Instantiate("Prefabs/Torn"), nullptr);
    EXPECT_TRUE(Logged("Prefabs/Torn: not valid JSON"));
    EXPECT_EQ(Instantiate("Prefabs/Absent"), nullptr);
    EXPECT_TRUE(Logged("'Prefabs/Absent' was not found"));
}

TEST_F(TemplateTest, PathsThatLeaveTheAssetRootAreRefused) {
    TempDir outside;
    outside.Write("secret.txt", "no");
    std::filesystem::create_directories(assets.path() / "Links");
    // Asset paths are given without an extension, as with "MasterData/table" below, so this link
    // is asked for as "Links/secret". Its target does exist, so the refusal cannot be put down to
    // a missing file.
    std::filesystem::create_symlink(outside.path() / "secret.txt", assets.path() / "Links" / "secret.txt");
    // The cases are a parent step at the start, an absolute path, a link that leads outside, a
    // path that climbs past the root after entering a directory, and a drive letter. The log is
    // cleared for each, so an earlier line cannot satisfy the check.
    for (const std::string path : {"../secret", "/etc/passwd", "Links/secret", "a/../../secret", "C:/x"}) {
        Log::ClearCaptured();
        EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
        EXPECT_TRUE(Logged("'" + path + "'")) << path;
    }
    assets.Write("MasterData/table.csv", "1,2\n");
    EXPECT_EQ(Resources::LoadText("MasterData/table").value_or(""), "1,2\n");
}

TEST_F(TemplateTest, NestedTemplatesKeepTheirOwnReferences) {
    assets.Write("Prefabs/Disk.json", kDisk);
    assets.Write("Prefabs/Pair.json", R"({"name": "Pair", "children": [
        {"template": "Prefabs/Disk", "name": "Left", "transform": {"position": [-1, 0, 0]}},
        {"template": "Prefabs/Disk", "name": "Right"}]})");
    GameObject* pair = Instantiate("Prefabs/Pair");
    ASSERT_NE(pair, nullptr);
    GameObject* left = pair->FindChild("Left");
    ASSERT_NE(left, nullptr);
    // The path is resolved from Left, where the nested template begins, and not from Pair, which
    // has no Arm of its own.
    EXPECT_EQ(left->GetComponent<Wiring>()->target.Get(), left->FindChild("Arm/Hand"));
    // The outer file's position replaces the template's: x is -1 where Disk.json says 1.
    EXPECT_NEAR(left->transform().LocalPosition().x, -1.0f, 1e-6f);
}

// Marks its object in the creation hook, so an instance made by one scene load outlives the next.
// The value tells the kept object from a newly built one.
class Survivor : public Component {
public:
    int value = 0;
    void OnCreate() override { DontDestroyOnLoad(gameObject()); }
};

TEST_F(TemplateTest, SceneLoadRebuildsTheSceneAndKeepsSurvivors) {
    ComponentRegistry::Instance().Add<Survivor>("Survivor");
    assets.Write("Scenes/Main.json", R"({"objects": [
        {"name": "Keeper", "components": [{"type": "Survivor"}]},
        {"name": "Runner", "components": [{"type": "Recorder", "label": "runner"},
                                          {"type": "Wiring", "target": "Camera/Lens"}]},
        {"name": "Camera", "children": [{"name": "Lens"}]}]})");
    // The name Main leads to Scenes/Main.json. Runner's target lies under another root that comes
    // later in the file, so references must resolve across roots.
    ASSERT_TRUE(engine.LoadSceneNow("Main"));
    GameObject* runner = engine.Find("Runner");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetComponent<Wiring>()->target.Get(), engine.Find("Camera/Lens"));
    Survivor* survivor = engine.FindObjectOfType<Survivor>();
    survivor->value = 42;
    // After the reload the raw runner pointer is stale; the handle can still be asked whether the
    // object lives.
    Handle<GameObject> oldRunner(runner);

    engine.Frame(1.0f / 60);
    LoadScene("Main");
    EXPECT_TRUE(oldRunner.IsAlive());  // the load waits for the end of the frame
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(oldRunner.IsAlive());
    // The reload also builds a second Keeper whose value is 0. Find gives the surviving one, and
    // 42 shows it was kept rather than rebuilt.
    EXPECT_EQ(engine.Find("Keeper")->GetComponent<Survivor>()->value, 42);
    EXPECT_EQ(engine.FindAllWithTag("Untagged").size(), 5u);  // the survivor, a new keeper, runner, camera, lens
    // The old runner gets its frame hook in both frames, because the load waits until the hooks
    // are done. The new runner has only been created; its start belongs to a later frame.
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"runner.create", "runner.start", "runner.frame",
                                                           "runner.frame", "runner.destroyed", "runner.create"}));
}

}  // namespace

namespace {

TEST(ColourFields, ReadEveryWrittenFormAndRefuseTheRest) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Six digits give an opaque colour, eight give alpha too, in either letter case. In "#1 2 3 "
    // the pairs are "1 ", "2 " and "3 ", and each is read up to its space, giving 1, 2 and 3.
    const Case cases[] = {
        {"#FF000080", {1, 0, 0, 128 / 255.0f}},
        {"#00ff7f", {0, 1, 127 / 255.0f, 1}},
        {"#A0b0C0", {160 / 255.0f, 176 / 255.0f, 192 / 255.0f, 1}},
        {"#000000ff", {0, 0, 0, 1}},
        // Not plain hex, but taken as before: each channel as far as its digits go.
        {"#1 2 3 ", {1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 1}},
    };
    for (const auto& [text, expected] : cases) {
        const Color color = detail::ParseColor(Json(text));
        EXPECT_EQ(color.r, expected.r) << text;
        EXPECT_EQ(color.g, expected.g) << text;
        EXPECT_EQ(color.b, expected.b) << text;
        EXPECT_EQ(color.a, expected.a) << text;
    }
    // Refused are an empty text, a missing #, digit counts other than six or eight (0, 4, 5 and 9
    // here), and a pair that does not begin with a hex digit.
    for (const char* bad : {"", "#", "#12345", "FF0000", "#GG0000", "#FF00", "#FF0000800", "red"})
        EXPECT_THROW(detail::ParseColor(Json(bad)), FieldError) << bad;
}

}  // namespace
