/*
 * Runs the 2D and 3D label components in an engine against a table of two languages, and checks
 * when they write a text into the label beside them. Labelled activates an object only once its
 * key is set; the tests then change the language on the shared Localize instance and compare what
 * each label shows. The table must be written before Instance() is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "Localize.h"
#include "LocalizeText.h"
#include "LocalizeText3D.h"
#include "game/tables/TableFixture.h"
#include "platform/core/Engine.h"
#include "platform/scene/TextMesh.h"
#include "platform/ui/Text.h"

namespace {

class LocalizeTextComponents : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        Localize::ResetForTests();
        WriteAsset("Localize.tsv", "Key\ten\tja\ngreet\tHello\tこんにちは\n");
        Localize::Instance().SetLanguage("en");
    }
    void TearDown() override {
        Localize::ResetForTests();
        TableFixture::TearDown();
    }

    // The key is set before the object's first activation, as a template sets it before creation.
    template <class Localizer, class Label>
    Label& Labelled(const std::string& name, const std::string& key, platform::GameObject* parent = nullptr) {
        platform::GameObject& object = engine.CreateObject(name, parent);
        object.SetActive(false);
        Label& label = object.AddComponent<Label>();
        object.AddComponent<Localizer>().key = key;
        object.SetActive(true);
        return label;
    }

    // Built before SetUp and destroyed after TearDown, so the labels still exist while Localize is
    // being reset.
    platform::Engine engine;
};

TEST_F(LocalizeTextComponents, ShowTheirKeysTextWhenCreated) {
    auto& label = Labelled<LocalizeText, platform::Text>("label", "greet");
    auto& mesh = Labelled<LocalizeText3D, platform::TextMesh>("mesh", "greet");
    auto& missing = Labelled<LocalizeText, platform::Text>("missing", "no-such-key");
    EXPECT_EQ(label.GetText(), "Hello");
    EXPECT_EQ(mesh.Text(), "Hello");
    EXPECT_EQ(missing.GetText(), "no-such-key");
}

TEST_F(LocalizeTextComponents, ChangingTheLanguageRefreshesActive2DLabelsOnly) {
    auto& shown = Labelled<LocalizeText, platform::Text>("shown", "greet");
    platform::GameObject& hiddenParent = engine.CreateObject("hidden");
    auto& hidden = Labelled<LocalizeText, platform::Text>("inside", "greet", &hiddenParent);
    // Only the parent is switched off, which covers a label that is inactive through its hierarchy
    // and not by its own flag.
    hiddenParent.SetActive(false);
    auto& disabled = Labelled<LocalizeText, platform::Text>("disabled", "greet");
    // Here the object stays active and the component alone is off.
    disabled.gameObject().GetComponent<LocalizeText>()->SetEnabled(false);
    auto& mesh = Labelled<LocalizeText3D, platform::TextMesh>("mesh", "greet");

    Localize::Instance().SetLanguage("ja");
    EXPECT_EQ(shown.GetText(), "こんにちは");
    EXPECT_EQ(hidden.GetText(), "Hello");
    EXPECT_EQ(disabled.GetText(), "Hello");
    // This label is active and enabled, yet it keeps the text from its creation.
    EXPECT_EQ(mesh.Text(), "Hello");

    // Setting the same language again refreshes nothing.
    shown.SetText("changed");
    // The text set by hand is a marker: a refresh would overwrite it with the greeting.
    Localize::Instance().SetLanguage("ja");
    EXPECT_EQ(shown.GetText(), "changed");
}

TEST_F(LocalizeTextComponents, WithoutALabelTheyOnlyReport) {
    platform::GameObject& object = engine.CreateObject("bare");
    object.SetActive(false);
    object.AddComponent<LocalizeText>().key = "greet";
    object.AddComponent<LocalizeText3D>().key = "greet";
    // Cleared just before activation, so the reports found below come from that step.
    platform::Log::ClearCaptured();
    object.SetActive(true);
    EXPECT_TRUE(Logged({"LocalizeText", "bare", "greet"}));
    EXPECT_TRUE(Logged({"LocalizeText3D", "bare", "greet"}));
}

}  // namespace
