// Render assets loaded by resource path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/components.h"
#include "engine/render/render_settings.h"

using namespace engine;

namespace {

// Gives each case its own assets folder on disk and captures the log, so that tests can write a
// file, load it by resource path and check what was reported.
class RenderAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetTerminalEnabled(false);
        // One folder per case: ctest runs the cases in parallel.
        root = std::string(YUVO_TEST_BINARY_DIR) + "/render_assets_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what an earlier run left, so that stale files cannot satisfy a load.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/Materials");
        std::filesystem::create_directories(root + "/Meshes");
        std::filesystem::create_directories(root + "/Textures");
        std::filesystem::create_directories(root + "/scenes");
        Resources::SetAssetsFolder(root);
    }
    void TearDown() override { Resources::SetAssetsFolder(""); }
    // The path is relative to the assets folder. A stream does not create folders, so the parent
    // has to be one of those made in SetUp.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root + "/" + rel) << text; }
    // Writes an image of one pixel, for tests where just the identity or lifetime of the texture
    // matters.
    void WritePng(const std::string& rel, Color c) {
        Texture2D px(1, 1);
        px.SetPixels({c});
        auto png = px.EncodeToPNG();
        std::ofstream(root + "/" + rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    std::string root;
    LogCapture log;
};

TEST_F(RenderAssetsTest, MeshesTexturesAndMaterialsLoadByPath) {
    // No file was written for this name, so the mesh is built in. It has 24 vertices because each
    // of the 6 faces has 4 corners of its own.
    auto cube = Resources::Load<Mesh>("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->vertexCount(), 24);
    // Face indices in OBJ files count from 1. One triangle gives three indices.
    Write("Meshes/Tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    auto tri = Resources::Load<Mesh>("Meshes/Tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->triangles().size(), 3u);
    // The path is kept as it was requested, without the extension.
    EXPECT_EQ(tri->path, "Meshes/Tri");
    Texture2D px(2, 1);
    px.SetPixels({Color::red(), Color::blue()});
    auto png = px.EncodeToPNG();
    std::ofstream(root + "/Textures/Stripe.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                          static_cast<std::streamsize>(png.size()));
    // The colour is written as RGBA, so its last byte, 80 in hexadecimal, is an alpha of 128 /
    // 255, about 0.502. Keys missing from the file's name in Load, such as the .mat.json ending,
    // are added by the loader.
    Write("Materials/Wall.mat.json", R"({"shader": "Transparent/Diffuse", "color": "#FF000080",
        "textures": {"_MainTex": "Textures/Stripe"}, "scales": {"_MainTex": [2, 1]}, "floats": {"_Cutoff": 0.5}})");
    auto wall = Resources::Load<Material>("Materials/Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->shader(), Shader::Find("Transparent/Diffuse"));
    EXPECT_NEAR(wall->color().a, 128 / 255.0f, 1e-4f);
    ASSERT_NE(wall->mainTexture(), nullptr);
    EXPECT_EQ(wall->mainTexture()->width(), 2);
    EXPECT_EQ(wall->mainTextureScale(), Vector2(2, 1));
    EXPECT_FLOAT_EQ(wall->GetFloat("_Cutoff"), 0.5f);
    // Compares pointers: a second load must return the same object, so a change to it is seen by
    // everyone who loaded it.
    EXPECT_EQ(Resources::Load<Material>("Materials/Wall"), wall);  // cached
    // The same image can be loaded as another type; the sprite then covers the whole 2 by 1
    // texture.
    auto sprite = Resources::Load<Sprite>("Textures/Stripe");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect, Rect(0, 0, 2, 1));
}

TEST_F(RenderAssetsTest, MissingOrDamagedAssetsAreReportedAsNone) {
    // Four kinds of damage: JSON that breaks off, valid JSON naming an unknown shader, a face
    // whose vertices do not exist, and a file that is not an image. Each must load as null instead
    // of throwing or giving a half-filled asset.
    Write("Materials/Bad.mat.json", "{\"shader\": ");
    Write("Materials/Unknown.mat.json", R"({"shader": "Nope/Nothing"})");
    Write("Meshes/Bad.obj", "f 1 2 3\n");
    Write("Textures/Bad.png", "not a png");
    EXPECT_EQ(Resources::Load<Material>("Materials/Bad"), nullptr);
    EXPECT_EQ(Resources::Load<Material>("Materials/Unknown"), nullptr);
    EXPECT_EQ(Resources::Load<Material>("Materials/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/Bad"), nullptr);
    EXPECT_EQ(Resources::Load<Texture2D>("Textures/Bad"), nullptr);
    // Null alone does not tell the cause, so the log has to name the asset, the unknown shader or
    // the wrong format.
    EXPECT_TRUE(log.ContainsPart("Materials/Bad"));
    EXPECT_TRUE(log.ContainsPart("Nope/Nothing"));
    EXPECT_TRUE(log.ContainsPart("not a PNG"));
}

TEST_F(RenderAssetsTest, UnusedAssetsGoWithWhatOnlyTheyHeldAndLightMapsHoldTheirs) {
    WritePng("Textures/Stripe.png", Color::red());
    WritePng("Textures/Baked.png", Color::white());
    Write("Materials/Wall.mat.json", R"({"shader": "Standard", "textures": {"_MainTex": "Textures/Stripe"}})");
    // Weak pointers watch the assets without keeping them alive. The shared pointer from Load is
    // gone after the statement, so what keeps the asset is inside the engine.
    std::weak_ptr<Material> wall = Resources::Load<Material>("Materials/Wall");
    std::weak_ptr<Texture2D> stripe = Resources::Load<Texture2D>("Textures/Stripe");
    ASSERT_FALSE(stripe.expired());
    EXPECT_EQ(wall.lock()->mainTexture(), stripe.lock());  // one cached texture, held by the material
    std::weak_ptr<Texture2D> baked = Resources::Load<Texture2D>("Textures/Baked");
    // The lightmap list now holds the one strong reference outside the cache, which must count as
    // use.
    LightmapSettings::lightmaps = {{baked.lock(), nullptr}};
    // A strong pointer, so this mesh has to survive the unload.
    auto kept = Resources::Load<Mesh>("Cube");

    auto op = Resources::UnloadUnusedAssets();
    ASSERT_NE(op, nullptr);
    // The work is finished when the call returns, so the checks below need not wait for frames.
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    // The material holds the texture, so the texture becomes unused only after the material is
    // dropped. A single call has to free both.
    EXPECT_TRUE(wall.expired());
    EXPECT_TRUE(stripe.expired());  // only the dropped material held it
    EXPECT_FALSE(baked.expired());
    // Still the same object, so the cache entry was kept and the mesh not built anew.
    EXPECT_EQ(Resources::Load<Mesh>("Cube"), kept);

    // Drops the last outside holder of the baked texture, so the next unload can free it. It also
    // empties a static list that later cases in this process would share.
    LightmapSettings::lightmaps.clear();  // between two levels
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(baked.expired());
}

}  // namespace
