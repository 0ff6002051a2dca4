#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../../apps/diskrider/GameApp.h"
#include "Localize.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "UI/DragHint.h"
#include "platform/core/Engine.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace {

using Kelvra::Dialogs::DialogId;
using platform::Rect;
using platform::Vec2;
using platform::render::TextAlign;
using platform::render::TextCache;

// What the player sees of one element: a button's face, an icon (a picture that takes no presses), or
// the ink of a label's text as the renderer places it (shrunk to fit, aligned in its rectangle).
struct Shown {
    std::string path;
    Rect rect;
    const platform::GameObject* object;
    bool content = false;  // a label's ink or an icon, as against a button's face
};

Rect InkOf(const platform::Text& text, const Rect& box, float scale, TextCache& cache) {
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * scale)));
    const TextCache::Lines laid = cache.LayOut(text.GetText(), pixels, static_cast<int>(std::floor(box.Size().x)),
                                               static_cast<int>(std::floor(box.Size().y)));
    const Vec2 size{static_cast<float>(laid.width), static_cast<float>(laid.height)};
    using A = platform::Text::Alignment;
    const A align = text.GetAlignment();
    const bool left = align == A::UpperLeft || align == A::MiddleLeft || align == A::LowerLeft;
    const bool right = align == A::UpperRight || align == A::MiddleRight || align == A::LowerRight;
    const bool top = align == A::UpperLeft || align == A::UpperCenter || align == A::UpperRight;
    const bool bottom = align == A::LowerLeft || align == A::LowerCenter || align == A::LowerRight;
    const float x = left ? box.min.x : right ? box.max.x - size.x : box.Centre().x - size.x * 0.5f;
    const float y = top ? box.max.y - size.y : bottom ? box.min.y : box.Centre().y - size.y * 0.5f;
    return {{x, y}, {x + size.x, y + size.y}};
}

std::vector<Shown> ShownElements(platform::GameObject& dialog, Vec2 screen, TextCache& cache) {
    std::vector<Shown> shown;
    const float scale = platform::CanvasScaling::ForScreen(screen).scale;
    auto visit = [&](auto& self, platform::GameObject& object) -> void {
        if (!object.ActiveInHierarchy()) return;
        if (std::optional<Rect> box = platform::ScreenRect(object, screen)) {
            if (object.GetComponent<platform::Button>()) shown.push_back({object.Path(), *box, &object});
            const auto* text = object.GetComponent<platform::Text>();
            if (text && !text->GetText().empty() && text->GetColor().a > 0.001f)
                shown.push_back({object.Path() + " (text)", InkOf(*text, *box, scale, cache), &object, true});
            const auto* image = object.GetComponent<platform::Image>();
            if (image && !image->RaycastTarget() && !image->Sprite().empty())
                shown.push_back({object.Path() + " (icon)", *box, &object, true});
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) self(self, object.Child(i));
    };
    visit(visit, dialog);
    return shown;
}

bool Below(const platform::GameObject* inner, const platform::GameObject* outer) {
    for (const platform::GameObject* at = inner; at; at = at->Parent())
        if (at == outer) return true;
    return false;
}

// Overlaps of more than a pixel each way between elements, a label inside its own button aside; and
// anything reaching off the screen.
std::vector<std::string> Problems(const std::vector<Shown>& shown, Vec2 screen) {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Rect& a = shown[i].rect;
        if (a.min.x < -1 || a.min.y < -1 || a.max.x > screen.x + 1 || a.max.y > screen.y + 1)
            problems.push_back(shown[i].path + " reaches off the screen");
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (Below(shown[i].object, shown[j].object) || Below(shown[j].object, shown[i].object)) {
                // A label or icon on its own button is meant to be there; two of them on one button are not.
                if (!(shown[i].content && shown[j].content) || shown[i].object == shown[j].object) continue;
            }
            const Rect& b = shown[j].rect;
            const float across = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
            const float up = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
            if (across > 1 && up > 1) problems.push_back(shown[i].path + " covers " + shown[j].path);
        }
    }
    return problems;
}

// 9:16 screens from a small phone's to a large one's.
constexpr Vec2 kScreens[] = {{360, 640}, {540, 960}, {1080, 1920}, {1440, 2560}};

// Every dialog in every language, at several 9:16 sizes: no label or button covers another, and each
// stays on the screen; the amounts are long ones, and the title shows its first-upgrade hint. The run's
// screen with the drag hint up is checked the same way.
TEST(DialogLayout, NoLabelOrButtonCoversAnotherInAnyLanguage) {
    const TempDir scratch;
    const std::filesystem::path data = scratch.path() / "diskrider_dialog_layout";
    TextCache cache;
    ASSERT_TRUE(cache.Ready());
    for (const char* language :
         {"English", "Japanese", "Korean", "ChineseSimplified", "ChineseTraditional", "Spanish", "Portuguese"}) {
        std::filesystem::remove_all(data);
        AppOptions options;
        options.headless = true;
        options.assets = DISKRIDER_ASSET_DIR;
        options.dataDir = data;
        options.language = language;
        options.prefs = {"CURRENT_MONEY=123456789", "POWER_LEVEL=998", "SPEED_LEVEL=998", "EARNING_LEVEL=998"};
        GameApp app(options);
        ASSERT_TRUE(app.Start()) << language;
        app.Frame(1.0f / 60.0f);
        auto* dialogs = Kelvra::Manager::DialogManager::Instance();
        ASSERT_NE(dialogs, nullptr);
        platform::GameObject* top = dialogs->GetDialog(DialogId::TopDialog);
        ASSERT_NE(top, nullptr);
        if (platform::GameObject* hint = top->FindChild("Canvas/text_slide_down_to_shoot")) hint->SetActive(true);
        Kelvra::Manager::MoneyManager::blockDestroyMoney = 987654321;
        Kelvra::Manager::MoneyManager::offlineRewardMoney = 987654321;
        for (DialogId id : {DialogId::TopDialog, DialogId::ResultDialog, DialogId::ResumeDialog}) {
            platform::GameObject* dialog = dialogs->Show(id);
            ASSERT_NE(dialog, nullptr);
            app.Frame(1.0f / 60.0f);
            for (Vec2 screen : kScreens) {
                SCOPED_TRACE(std::string(language) + " " + dialog->Name() + " at " +
                             std::to_string(static_cast<int>(screen.x)));
                std::vector<Shown> shown = ShownElements(*dialog, screen, cache);
                // The run's level label stays on the screen over every dialog.
                if (platform::GameObject* level = app.engine().Find("LevelCanvas"))
                    for (Shown& each : ShownElements(*level, screen, cache)) shown.push_back(each);
                EXPECT_GE(shown.size(), 5u);
                for (const std::string& problem : Problems(shown, screen)) ADD_FAILURE() << problem;
            }
            if (id != DialogId::TopDialog) dialogs->Hide(id);
            app.Frame(1.0f / 60.0f);
        }
        platform::GameObject* level = app.engine().Find("LevelCanvas");
        auto* controller = app.engine().FindObjectOfType<Kelvra::UI::DragHint>();
        platform::GameObject* hint = controller ? controller->canvas.Get() : nullptr;
        ASSERT_NE(level, nullptr);
        ASSERT_NE(hint, nullptr);
        hint->SetActive(true);
        for (Vec2 screen : kScreens) {
            SCOPED_TRACE(std::string(language) + " run screen at " + std::to_string(static_cast<int>(screen.x)));
            std::vector<Shown> shown = ShownElements(*hint, screen, cache);
            for (Shown& each : ShownElements(*level, screen, cache)) shown.push_back(each);
            EXPECT_GE(shown.size(), 4u);
            for (const std::string& problem : Problems(shown, screen)) ADD_FAILURE() << problem;
        }
        hint->SetActive(false);
    }
    Localize::Instance().SetLanguage("en");
    std::filesystem::remove_all(data);
}

}  // namespace
