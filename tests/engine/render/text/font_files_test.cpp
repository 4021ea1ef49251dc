/*
 * Checks how font files are located: the fixed chain of families the engine falls back on, and the
 * lookup of a single file by name. The chain must point into the fonts folder under the assets.
 * The lookup goes through the user's font folder first by file name and can then ask fontconfig by
 * family, giving an empty string when neither has a match.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <dlfcn.h>
#include <unistd.h>

#include "engine/core/resources.h"
#include "engine/render/text/text.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(FontFiles, SystemChainIsDejaVuThenWenQuanYi) {
    auto chain = SystemFontChain();
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].name, "DejaVu Sans");
    EXPECT_EQ(fs::path(chain[0].regular).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fs::path(chain[0].bold).filename(), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(chain[1].name, "WenQuanYi Micro Hei");
    EXPECT_EQ(fs::path(chain[1].regular).filename(), "wqy-microhei.ttc");
    EXPECT_TRUE(chain[1].bold.empty());  // made synthetically
    for (const auto& f : chain) EXPECT_TRUE(fs::is_regular_file(f.regular)) << f.regular;
}

TEST(FontFiles, TheGamesOwnFontsComeBeforeTheMachines) {
    const fs::path shipped = fs::path(Resources::AssetsFolder()) / "fonts";
    for (const auto& f : SystemFontChain()) {
        SCOPED_TRACE(f.name);
        // An empty path means the family has no file for that style, so there is no folder to
        // compare.
        for (const std::string* file : {&f.regular, &f.bold, &f.italic, &f.boldItalic})
            if (!file->empty()) {
                EXPECT_EQ(fs::path(*file).parent_path(), shipped);
            }
    }
}

TEST(FontFiles, FindsFontsInTheUserFontFolderAndNothingForUnknownNames) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path home = fs::temp_directory_path() / ("yuvo_fonts_" + std::to_string(::getpid()));
    fs::create_directories(home / "fonts" / "deep" / "er");
    // Found by its name alone; not a font that fontconfig would pick up.
    std::ofstream(home / "fonts" / "deep" / "er" / "YuvoTestFont.ttf") << "placeholder";
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The file lies two folders down, so the search has to descend into subfolders.
    EXPECT_EQ(FindFontFile("YuvoTestFont.ttf"), (home / "fonts" / "deep" / "er" / "YuvoTestFont.ttf").string());
    EXPECT_EQ(FindFontFile("NoSuchFont-Regular.ttf"), "");
    EXPECT_EQ(FindFontFile("NoSuchFont-Regular.ttf", "No Such Family"), "");  // fontconfig's stand-in is refused
    // An unset variable is put back as unset, since that is not the same as an empty one.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    fs::remove_all(home);
}

TEST(FontFiles, FallsBackToFontconfigByFamilyWhenTheFileNameIsUnknown) {
    // Opened just to learn whether the library is there; without it the lookup by family cannot
    // work and the test is skipped.
    void* lib = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) GTEST_SKIP() << "no fontconfig library";
    dlclose(lib);
    // No file has this name, so the result can come from the family alone, and the third argument
    // picks the bold file.
    std::string regular = FindFontFile("NotTheRealName.ttf", "DejaVu Sans");
    std::string bold = FindFontFile("NotTheRealName.ttf", "DejaVu Sans", true);
    EXPECT_EQ(fs::path(regular).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fs::path(bold).filename(), "DejaVuSans-Bold.ttf");
}
