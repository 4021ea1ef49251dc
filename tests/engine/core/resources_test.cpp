#include "engine/core/resources.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.h"
#include "tests/support/scratch_dir.h"

using namespace engine;

namespace {
// An asset that holds another one, as a material holds its texture.
struct Node : Asset {
    std::shared_ptr<Node> child;
};
int g_loads = 0;
}  // namespace

TEST(Resources, UnloadingUnusedAssetsFreesChainsAndIsWaitable) {
    Log::SetTerminalEnabled(false);
    testing_support::ScratchDir dir;
    Resources::SetAssetsFolder(dir.str());
    Resources::RegisterLoader<Node>([](const std::string& path) -> std::shared_ptr<Asset> {
        ++g_loads;
        auto n = std::make_shared<Node>();
        n->path = path;
        // "z/..." holds the asset after the slash; the cache visits "a" before "z".
        if (path.starts_with("z/")) n->child = Resources::Load<Node>(path.substr(2));
        return n;
    });
    struct Case {
        const char* load;
        const char* held;   // what the test keeps
        std::vector<const char*> freed, kept;
    };
    const Case cases[] = {
        {"z/a", nullptr, {"z/a", "a"}, {}},
        {"z/b", "b", {"z/b"}, {"b"}},
        {"c", "c", {}, {"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        std::shared_ptr<Node> held;
        std::shared_ptr<Node> loaded = Resources::Load<Node>(c.load);
        if (c.held) held = Resources::Load<Node>(c.held);
        std::map<std::string, std::weak_ptr<Node>> watch;
        for (const char* p : c.freed) watch[p] = Resources::Load<Node>(p);
        for (const char* p : c.kept) watch[p] = Resources::Load<Node>(p);
        loaded.reset();
        auto op = Resources::UnloadUnusedAssets();
        EXPECT_TRUE(op->isDone());
        for (const char* p : c.freed) EXPECT_TRUE(watch[p].expired()) << p;
        for (const char* p : c.kept) EXPECT_FALSE(watch[p].expired()) << p;
        // A kept asset is the cached one, not loaded again.
        int before = g_loads;
        if (c.held) {
            EXPECT_EQ(Resources::Load<Node>(c.held), held);
        }
        EXPECT_EQ(g_loads, before);
    }
    Resources::SetAssetsFolder("");
}
