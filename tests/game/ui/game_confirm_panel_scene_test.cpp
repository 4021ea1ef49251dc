// Escape on the HUD's question: it closes without its action, and the same
// key press does not also open the system page behind it.

#include <gtest/gtest.h>

#include "tests/game/ui/hud_fixture.h"

namespace hudtest {
namespace {

TEST_F(HudTest, EscapeClosesTheQuestionWithoutItsActionAndOpensNoPage) {
    int runs = 0;
    GameUI::ShowConfirmPanel("Overwrite?", [&] { ++runs; });
    Press(KeyCode::Escape);
    EXPECT_FALSE(ui->confirmPanel->IsShown());
    EXPECT_EQ(ShownPage(), "");
    ui->confirmPanel->ClickConfirm();
    EXPECT_EQ(runs, 0) << "the dropped question runs nothing later";
    Press(KeyCode::Escape);
    EXPECT_EQ(ShownPage(), "System") << "with no question open Escape opens the page";
}

}  // namespace
}  // namespace hudtest
