/*
 * Takes screenshots through the hub and checks both the files on disk and the toasts that report
 * them. A request is finished over the following frames, so files and toasts are checked after
 * several steps.
 */
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::TavrelTest;
namespace fs = std::filesystem;

class ScreenshotTest : public TavrelTest {
protected:
    // Gives the text and line colour of each toast now shown, oldest first, so a test can check
    // message and outcome together.
    std::vector<std::pair<std::string, engine::Color>> Toasts() {
        std::vector<std::pair<std::string, engine::Color>> out;
        engine::Transform* list = hub->notifications->transform();
        for (int i = 0; i < list->childCount(); ++i) {
            engine::Transform* t = list->GetChild(i);
            out.push_back({t->Find("Back/Text")->gameObject()->GetComponent<engine::ui::Text>()->text(),
                           t->Find("Back/Line")->gameObject()->GetComponent<engine::ui::Image>()->color()});
        }
        return out;
    }
    fs::path Shots() const { return dir / "data/tavrel/SCREENSHOTS"; }
};

TEST_F(ScreenshotTest, AShotToastsGreenOnceWrittenAndASecondInTheSameSecondGetsItsOwnName) {
    CreateProject("Shots", {false, false, false, false});
    hub->MakeScreeshot();
    EXPECT_TRUE(Toasts().empty()) << "nothing before the file is written";
    // Asked for before the first file exists, so a check of the disk alone would give both shots
    // the same name. The pending name must count as taken too.
    hub->MakeScreeshot();
    Step(3);
    EXPECT_TRUE(fs::is_regular_file(Shots() / "Screenshot_07-03-2024-14_05_09.png"));
    EXPECT_TRUE(fs::is_regular_file(Shots() / "Screenshot_07-03-2024-14_05_09_2.png"));
    auto toasts = Toasts();
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].first, Tavrel::Engine::kScreenshotToast);
    EXPECT_EQ(toasts[0].second, Tavrel::Notifications::greenColor);
    // By now the earlier shots are written, and the clock still gives the same second, so the
    // suffix moves on to _3.
    hub->MakeScreeshot();
    Step(3);
    EXPECT_TRUE(fs::is_regular_file(Shots() / "Screenshot_07-03-2024-14_05_09_3.png"));
}

TEST_F(ScreenshotTest, AShotThatCannotBeWrittenToastsRed) {
    CreateProject("NoShots", {false, false, false, false});
    fs::create_directories(dir / "data/tavrel");
    // A plain file takes the folder's path, so the folder can't be created and the write must
    // fail.
    std::ofstream(Shots()) << "a file where the folder should be";
    hub->MakeScreeshot();
    Step(3);
    auto toasts = Toasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].first, Tavrel::Engine::kScreenshotFailedToast);
    EXPECT_EQ(toasts[0].second, Tavrel::Notifications::redColor);
}

}  // namespace
