// The update panel drawn while a download is under way.

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/main/engine_services.h"
#include "tests/editor/updater/update_server_fixture.h"

namespace {

using tavreltest::kUpdatePanel;
using tavreltest::UpdateServerTest;

// Draws the update panel while a throttled download is running and checks that the percent label
// agrees with the bar, then takes a screenshot. The bar is read and the picture taken without
// waiting for the download to end.
class UpdatePanelDrawTest : public UpdateServerTest {};

TEST_F(UpdatePanelDrawTest, ThePanelShowsTheBarAndItsPercentMidDownload) {
    // About five seconds of archive at the service's pace.
    const std::string archive(200 * 1024, 'z');
    server->PublishRelease("/Tavrel.zip", "1.0.1", archive, key, 40 * 1024);
    PublishVersion("1.0.1~" + server->Url("/Tavrel.zip"));
    updater()->StartCoroutine(updater()->CheckVersionPROCESS());
    ASSERT_TRUE(StepUntil([] { return Active(kUpdatePanel); }));
    updater()->ClickStartUpdate();
    engine::ui::Slider* bar = updater()->sliderUpdateProcess.get();
    // The bar passes 0.3 after about 60 of the 200 KB, which leaves time for the screenshot.
    ASSERT_TRUE(StepUntil([&] { return bar->value() > 0.3f; }));
    const std::string label =
        Find(std::string(kUpdatePanel) + "/Slider/_progressValue")->GetComponent<engine::ui::Text>()->text();
    // The label is cut down, not rounded: a bar at 0.318 reads 31%.
    EXPECT_EQ(label, std::to_string(static_cast<int>(bar->value() * 100)) + "%");
    EXPECT_LT(bar->value(), 1.0f);

    const char* wanted = std::getenv("TAVREL_UPDATE_SHOT");
    const std::string shot = wanted && *wanted ? wanted : (dir / "update_panel.png").string();
    bool written = false;
    Tavrel::detail::RequestScreenshot(shot, [&](bool ok, const std::string&) { written = ok; });
    Step(3);
    ASSERT_TRUE(written);
    // The letters P, N and G follow one leading byte in a PNG file, hence position 1.
    EXPECT_EQ(tavreltest::ReadFile(shot).substr(1, 3), "PNG");
    server->Stop();  // the download ends unfinished; nothing is handed over
}

}  // namespace
