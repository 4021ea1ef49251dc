// The version updater against the stand-in update service: which replies
// open the panel, and which downloads may hand over to the updater script.

#include "editor/updater/version_updater.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/application.h"
#include "engine/platform/opener.h"
#include "tests/editor/updater/update_server_fixture.h"

namespace {

using tavreltest::kUpdatePanel;
using tavreltest::UpdateServerTest;

constexpr const char* kArchiveBytes = "PK\x03\x04 a small stand-in archive of the next editor";

class VersionUpdaterTest : public UpdateServerTest {
protected:
    void StartUpdate(const std::string& published, const std::string& archivePath) {
        PublishVersion(published + "~" + server->Url(archivePath));
        Check();
        ASSERT_TRUE(Active(kUpdatePanel));
        updater()->ClickStartUpdate();
    }
    bool ScriptStarted() { return std::filesystem::exists(argsFile); }
};

TEST_F(VersionUpdaterTest, OnlyAReplyWithADifferentVersionAndAnAddressOpensThePanel) {
    // A differing version is enough, so the lower 0.9.0 opens the panel too. Markup in the version
    // comes out as &lt; and &gt;, so it is shown as text and does not colour the panel.
    struct Case {
        std::string reply;
        bool opens;
        std::string info;
    } cases[] = {
        {"1.0.0~https://127.0.0.1/a.zip", false, ""},
        {"1.0.0~https://127.0.0.1/a.zip~more~fields", false, ""},
        {"0.9.0~https://127.0.0.1/a.zip", true,
         "<color=yellow>Current Version: 1.0.0</color>\n<color=lime>New Version: 0.9.0</color>"},
        {"1.0.1~https://127.0.0.1/a.zip", true,
         "<color=yellow>Current Version: 1.0.0</color>\n<color=lime>New Version: 1.0.1</color>"},
        {"<color=red>2.0</color>~https://127.0.0.1/a.zip", true,
         "<color=yellow>Current Version: 1.0.0</color>\n<color=lime>New Version: &lt;color=red&gt;2.0&lt;/color&gt;</color>"},
        {"1.0.1", false, ""},  // no archive address
        {"~https://127.0.0.1/a.zip", false, ""},  // no version
        {"", false, ""},
    };
    for (const Case& c : cases) {
        Find(kUpdatePanel)->SetActive(false);
        PublishVersion(c.reply);
        Check();
        EXPECT_EQ(Active(kUpdatePanel), c.opens) << c.reply;
        // A closed panel may still hold the text of an earlier round, so the text is compared just
        // when it opens.
        if (c.opens) {
            EXPECT_EQ(Info(), c.info) << c.reply;
        }
    }
}

TEST_F(VersionUpdaterTest, AnOpenPanelKeepsItsTextsWhileLaterChecksFollowTheService) {
    PublishVersion("1.0.1~" + server->Url("/a.zip"));
    Check();
    const std::string first = Info();
    PublishVersion("1.0.2~" + server->Url("/b.zip"));
    Check();
    EXPECT_EQ(Info(), first);
    EXPECT_EQ(updater()->newVersion, "1.0.2");
    EXPECT_EQ(updater()->updateUrl, server->Url("/b.zip"));
}

TEST_F(VersionUpdaterTest, ChecksRunOnEveryFocusAndWhenTheTimerRunsOut) {
    PublishVersion("1.0.0~" + server->Url("/a.zip"));
    updater()->checkVersionTimer = 5;
    // Losing focus starts no check, so three calls make two requests.
    updater()->OnApplicationFocus(true);
    updater()->OnApplicationFocus(false);
    updater()->OnApplicationFocus(true);
    ASSERT_TRUE(StepUntil([&] { return server->hits("/Tavrel/version.txt") == 2 && engine::Net::ActiveCount() == 0; }));
    EXPECT_GT(updater()->_timerForCheck, 4.f) << "a focus starts the count again";
    StepSeconds(5.2f);
    ASSERT_TRUE(StepUntil([&] { return server->hits("/Tavrel/version.txt") == 3; }));
    EXPECT_FALSE(Active(kUpdatePanel));
}

TEST_F(VersionUpdaterTest, AVerifiedDownloadLogsHandsOverAfterTwoSecondsAndQuits) {
    server->PublishRelease("/Tavrel.zip", "1.0.1", kArchiveBytes, key);
    bool completed = false;
    // The listener is in place before the download starts, so the line cannot be missed; it refers
    // to a local variable and is removed once the line is seen.
    int id = engine::Log::AddMessageListener([&](const std::string& line, const std::string&, engine::LogType) {
        if (line == Tavrel::TavrelVersionUpdater::kCompletedLine) completed = true;
    });
    StartUpdate("1.0.1", "/Tavrel.zip");
    EXPECT_FALSE(Active(std::string(kUpdatePanel) + "/ButtonStartUpdate"));
    EXPECT_FALSE(Active(std::string(kUpdatePanel) + "/ButtonDownloadArchive"));
    EXPECT_FALSE(Active(std::string(kUpdatePanel) + "/Title"));
    EXPECT_TRUE(Active(std::string(kUpdatePanel) + "/Slider"));
    ASSERT_TRUE(StepUntil([&] { return completed; }));
    engine::Log::RemoveMessageListener(id);
    EXPECT_EQ(tavreltest::ReadFile(Archive()), kArchiveBytes);
    EXPECT_EQ(Info(), Tavrel::TavrelVersionUpdater::kInstallInfo);
    EXPECT_FALSE(Active(std::string(kUpdatePanel) + "/Slider"));
    StepSeconds(1.5f);
    // Frames alone would not show a script started too early, because it is a separate process and
    // needs real time to write its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(ScriptStarted()) << "not before two seconds";
    EXPECT_FALSE(engine::Application::isQuitting());
    // 1.5 and 0.6 seconds of frames add up to 2.1, just past the two-second wait.
    StepSeconds(0.6f);
    EXPECT_TRUE(engine::Application::isQuitting());
    ASSERT_TRUE(StepUntil([&] { return ScriptStarted(); }, 10));
    // The script prints one argument a line, so this also shows there were exactly two: the
    // archive and the editor's process id, in that order.
    EXPECT_EQ(tavreltest::ReadFile(argsFile), Archive() + "\n" + std::to_string(::getpid()) + "\n");
}

TEST_F(VersionUpdaterTest, AnArchiveThatFailsAnyCheckIsDeletedAndNothingIsStarted) {
    const std::string good = kArchiveBytes;
    const updateserver::KeyPair other = updateserver::MakeKeyPair();
    struct Case {
        const char* what;
        std::function<void()> publish;
        // False means the failure comes from the manifest or its signature, which are checked
        // before the archive is asked for.
        bool reachesArchive;  // the archive itself is fetched
    } cases[] = {
        {"a signature by another key", [&] { server->PublishRelease("/Tavrel.zip", "1.0.1", good, other); }, false},
        {"a signature over other bytes",
         [&] {
             server->PublishRelease("/Tavrel.zip", "1.0.1", good, key);
             server->Publish("/Tavrel.zip.manifest.sig", updateserver::SignHex("1.0.1\n1\n00\n", key));
         },
         false},
        {"no signature",
         [&] {
             server->PublishRelease("/Tavrel.zip", "1.0.1", good, key);
             server->Unpublish("/Tavrel.zip.manifest.sig");
         },
         false},
        {"an old signed manifest", [&] { server->PublishRelease("/Tavrel.zip", "1.0.0", good, key); }, false},
        {"a wrong hash",
         [&] {
             server->PublishRelease("/Tavrel.zip", "1.0.1", good, key);
             // The replacement has the same length, so the size still fits the manifest and the
             // hash is what fails.
             server->Publish("/Tavrel.zip", std::string(good).replace(0, 2, "ZZ"));
         },
         true},
        {"an oversize body",
         [&] {
             server->PublishRelease("/Tavrel.zip", "1.0.1", good, key);
             // The manifest still gives the size of the good archive, so the body is 100000 bytes
             // too long.
             server->Publish("/Tavrel.zip", good + std::string(100000, 'x'));
         },
         true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Archive());
        Find(kUpdatePanel)->SetActive(false);
        // Hits add up over the whole test, so each round compares with its own starting count.
        const int fetched = server->hits("/Tavrel.zip");
        c.publish();
        StartUpdate("1.0.1", "/Tavrel.zip");
        ASSERT_TRUE(StepUntil([&] { return Active(std::string(kUpdatePanel) + "/ButtonStartUpdate"); })) << c.what;
        // Longer than the two seconds before a handover, so a wrongly accepted archive would have
        // started the script by now.
        StepSeconds(2.5f);
        EXPECT_EQ(server->hits("/Tavrel.zip") > fetched, c.reachesArchive) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Archive())) << c.what;
        EXPECT_FALSE(ScriptStarted()) << c.what;
        EXPECT_FALSE(engine::Application::isQuitting()) << c.what;
        EXPECT_EQ(Info(), Tavrel::TavrelVersionUpdater::kVerifyFailedInfo) << c.what;
        EXPECT_FALSE(Active(std::string(kUpdatePanel) + "/Slider")) << c.what;
    }
    // The retry goes through once the service publishes a sound release.
    server->PublishRelease("/Tavrel.zip", "1.0.1", good, key);
    // No new check is made: the version and address read in the last round still hold.
    updater()->ClickStartUpdate();
    ASSERT_TRUE(StepUntil([&] { return Info() == Tavrel::TavrelVersionUpdater::kInstallInfo; }));
    EXPECT_EQ(tavreltest::ReadFile(Archive()), good);
}

TEST_F(VersionUpdaterTest, AFailedDownloadOrAPlainAddressFetchesNothingAndSaysSo) {
    struct Case {
        const char* what;
        std::string url;
    } cases[] = {
        {"no archive there", "/missing.zip"},
        {"plain http", "http"},
    };
    for (const Case& c : cases) {
        Find(kUpdatePanel)->SetActive(false);
        // The word http is a marker for the plain address; the other case is a path that the
        // service does not have.
        const std::string url = c.url == "http" ? "http://127.0.0.1:9/Tavrel.zip" : server->Url(c.url);
        PublishVersion("1.0.1~" + url);
        Check();
        updater()->ClickStartUpdate();
        ASSERT_TRUE(StepUntil([&] { return Active(std::string(kUpdatePanel) + "/ButtonStartUpdate"); })) << c.what;
        EXPECT_EQ(Info(), Tavrel::TavrelVersionUpdater::kDownloadFailedInfo) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Archive())) << c.what;
        EXPECT_FALSE(ScriptStarted()) << c.what;
    }
}

TEST_F(VersionUpdaterTest, DownloadByHandOpensOnlyAnHttpsAddressAndThenQuits) {
    const std::string opened = (dir / "opened.txt").string();
    const std::string opener = (dir / "opener.sh").string();
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << opened << "\"\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string before = engine::Opener::program();
    engine::Opener::SetProgram(opener);
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1:9/Tavrel.zip", false},
        {"https://127.0.0.1:9/Tavrel.zip", true},
    };
    // The refused address goes first because the https one sets the quit flag, which would spoil
    // the check for the other.
    for (const Case& c : cases) {
        updater()->updateUrl = c.url;
        updater()->ClickDownloadArchive();
        EXPECT_EQ(engine::Application::isQuitting(), c.opens) << c.url;
        if (c.opens) {
            ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(opened); }, 10));
            EXPECT_EQ(tavreltest::ReadFile(opened), c.url + "\n");
        }
    }
    engine::Opener::SetProgram(before);
}

TEST(UpdateManifestTest, OnlyThreeWellFormedLinesParse) {
    const std::string sha(64, 'a');
    EXPECT_TRUE(Tavrel::ParseUpdateManifest("1.0.1\n12\n" + sha + "\n"));
    EXPECT_EQ(Tavrel::ParseUpdateManifest("1.0.1\n12\n" + sha)->size, 12u);
    // In order: no hash line, a negative size, a letter after the digits, an empty version, a hash
    // of 63 characters, and a size of twenty nines, which is more than 64 bits can hold.
    for (const std::string& bad : {std::string("1.0.1\n12\n"), "1.0.1\n-1\n" + sha, "1.0.1\n1x\n" + sha,
                                  "\n12\n" + sha, "1.0.1\n12\n" + sha.substr(1), "1.0.1\n99999999999999999999\n" + sha})
        EXPECT_FALSE(Tavrel::ParseUpdateManifest(bad)) << bad;
}

}  // namespace
