#pragma once
// The real start-up road on a fresh install, offline, with consent given:
// a scratch data folder and preferences file, and no network.

#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

namespace testsupport {

class FirstStartTestBase : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetDataDirOverride(dir.path());
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        engine::PlayerPrefs::SetInt("GDPR", 1);
        engine::Net::SetReachabilityOverride(engine::NetworkReachability::None);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Net::ClearReachabilityOverride();
        engine::PlayerPrefs::UseFile({});
        engine::Paths::ClearDataDirOverride();
    }
    testing_support::ScratchDir dir;
};

}  // namespace testsupport
