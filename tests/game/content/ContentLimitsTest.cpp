#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/GameComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"

namespace {

// The limits leave the shipped content far from them: every stage and scene holds at most a tenth of
// the objects one instantiation may create, and nests at most half as deep as allowed.
TEST(ContentLimits, EveryStageAndSceneStaysFarBelowTheTemplateLimits) {
    RegisterGameComponents(platform::ComponentRegistry::Instance());
    const auto previous = platform::Resources::Root();
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    int checked = 0;
    for (const char* folder : {"Stage", "Scenes"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DISKRIDER_ASSET_DIR) / folder)) {
            if (entry.path().extension() != ".json") continue;
            const std::string path = std::string(folder) + "/" + entry.path().stem().string();
            SCOPED_TRACE(path);
            auto parsed = platform::Resources::LoadTemplate(path);
            ASSERT_NE(parsed, nullptr);
            EXPECT_LE(parsed->objectCount * 10, platform::TemplateLimits::kObjects) << parsed->objectCount;
            EXPECT_LE(parsed->objectDepth * 2, platform::TemplateLimits::kObjectDepth) << parsed->objectDepth;
            EXPECT_LE(parsed->templateDepth * 2, platform::TemplateLimits::kTemplateDepth) << parsed->templateDepth;
            ++checked;
        }
    }
    EXPECT_GE(checked, 4);
    platform::Resources::SetRoot(previous);
}

}  // namespace
