#pragma once
// The editor scene with the stand-in update service on 127.0.0.1 (HTTPS, the
// build tree's test certificate as the only trust anchor), a signing key
// made for the test and a stand-in updater script that writes down its
// arguments.

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

#include "editor/updater/version_updater.h"
#include "engine/net/web_request.h"
#include "tests/editor/tavrel_fixture.h"
#include "tools/update_server/update_server.h"

namespace tavreltest {

inline constexpr const char* kUpdater = "[TAVREL]/VersionUpdater";
inline constexpr const char* kUpdatePanel = "[TAVREL]/VersionUpdater/VersionUpdaterPanel";

class UpdateServerTest : public TavrelTest {
protected:
    void SetUp() override {
        server = std::make_unique<updateserver::UpdateServer>(ACCOUNT_SERVER_CERT, ACCOUNT_SERVER_KEY);
        ASSERT_TRUE(server->Start());
        engine::WebRequest::SetCaFile(ACCOUNT_SERVER_CERT);
        key = updateserver::MakeKeyPair();
        TavrelTest::SetUp();
        hub->config.versionInfoUrl = server->Url("/Tavrel/version.txt");
        hub->config.updatePublicKey = key.PublicHex();
        argsFile = (dir / "script-args.txt").string();
        script = (dir / "updater stand-in.sh").string();
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << argsFile << ".part\"\nmv \"" << argsFile
                              << ".part\" \"" << argsFile << "\"\n";
        Tavrel::TavrelVersionUpdater::SetScriptPath(script);
    }
    void TearDown() override {
        Tavrel::TavrelVersionUpdater::SetScriptPath("");
        TavrelTest::TearDown();
        server->Stop();
        engine::WebRequest::SetCaFile("");
    }

    Tavrel::TavrelVersionUpdater* updater() { return Get<Tavrel::TavrelVersionUpdater>(kUpdater); }
    std::string Info() {
        return Find(std::string(kUpdatePanel) + "/Info")->GetComponent<engine::ui::Text>()->text();
    }
    std::string Archive() { return updater()->pathForDownload + "/Tavrel.zip"; }
    void PublishVersion(const std::string& text) { server->Publish("/Tavrel/version.txt", text); }

    // One version check, waited for until the service has answered it.
    void Check() {
        const int before = server->hits("/Tavrel/version.txt");
        updater()->StartCoroutine(updater()->CheckVersionPROCESS());
        ASSERT_TRUE(StepUntil([&] { return server->hits("/Tavrel/version.txt") > before && engine::Net::ActiveCount() == 0; }));
        Step(2);
    }

    std::unique_ptr<updateserver::UpdateServer> server;
    updateserver::KeyPair key;
    std::string script;
    std::string argsFile;
};

}  // namespace tavreltest
