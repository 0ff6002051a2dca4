/*
 * Drives one desktop advert with a hand-set clock and reads its texts in each loaded language,
 * once during the countdown and once after it. The advert is loaded, updated and shown a single
 * time; inside the loop only the language and the clock change.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../../apps/diskrider/window/DesktopAdverts.h"
#include "Localize.h"
#include "platform/assets/Resources.h"

namespace {

// The desktop advert speaks the player's language: each of its texts, before and after the reward,
// comes from the table, and no two languages show the same title.
TEST(DesktopAdvertTexts, ComeFromTheLocalizationTableInEveryLanguage) {
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    Localize::ResetForTests();
    Localize& table = Localize::Instance();
    table.LoadDictionary();
    double now = 0;
    // The lambda reads now by reference, so assigning to it moves the advert's time without
    // waiting.
    DesktopRewardedAdverts advert([&] { return now; });
    advert.Load("unit");
    now = 1.0;
    advert.Update();
    advert.Show("unit");
    std::set<std::string> titles;
    for (const std::string& code : table.LoadedLanguages()) {
        SCOPED_TRACE(code);
        table.SetLanguage(code);
        now = 2.0;
        DesktopRewardedAdverts::ShownTexts counting = advert.Texts();
        EXPECT_EQ(counting.title, table.Get("advert-title"));
        // Shown at 1.0 and read at 2.0, one second in, with four left.
        EXPECT_EQ(counting.middle, "4") << "seconds left of the countdown";
        EXPECT_EQ(counting.hint, table.Get("advert-closing-loses"));
        now = 10.0;
        DesktopRewardedAdverts::ShownTexts done = advert.Texts();
        EXPECT_EQ(done.middle, table.Get("advert-granted"));
        EXPECT_EQ(done.hint, table.Get("advert-close-to-collect"));
        // Comparing with the table is not enough, since a missing entry could give the same wrong
        // text on both sides.
        for (const std::string& text : {counting.title, counting.hint, done.middle, done.hint})
            EXPECT_FALSE(text.empty() || text.starts_with("advert-")) << "a key shown as text: " << text;
        titles.insert(counting.title);
    }
    // The set drops repeats, so seven means seven different titles.
    EXPECT_EQ(titles.size(), 7u);
    table.SetLanguage("en");
    Localize::ResetForTests();
}

}  // namespace
