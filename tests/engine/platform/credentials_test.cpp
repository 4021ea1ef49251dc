/*
 * Checks where credentials end up: in the desktop's secret service when the session bus offers
 * one, otherwise in memory for this run. The tests steer this through environment variables, which
 * have to be set before a store is created, and one test starts a bus daemon of its own. The
 * fixture points the home and XDG folders at a temporary folder, so that a search through its
 * files can show whether a secret was written in plain form.
 */
#include "engine/platform/credentials.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"

extern char** environ;
namespace fs = std::filesystem;
using engine::CredentialStatus;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // A null value removes the variable. The same name may be set several times; each call saves
    // the value it finds.
    void Set(const char* name, const char* value) {
        Remember(name);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Goes backwards so that the oldest value wins. If a variable is removed and then set again,
    // the saved values are the original and "unset"; restoring forwards would end with "unset".
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    void Remember(const char* name) {
        const char* v = std::getenv(name);
        // Copied into a string because a later setenv may invalidate what getenv returned. The
        // optional tells a variable that was not set from one that was empty.
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class CredentialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        home_ = fs::temp_directory_path() / ("yuvo_cred_" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_ / "data");
        // Everything a store could write lands under the test's folder.
        env_.Set("HOME", home_.c_str());
        env_.Set("XDG_DATA_HOME", (home_ / "data").c_str());
        env_.Set("XDG_CONFIG_HOME", (home_ / "config").c_str());
        env_.Set("XDG_CACHE_HOME", (home_ / "cache").c_str());
    }
    void TearDown() override {
        // The check matters: kill with -1 would signal every process this user may signal. Waiting
        // collects the child and makes sure that the daemon is gone before its folder is removed.
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            ::waitpid(daemon_, nullptr, 0);
        }
        fs::remove_all(home_);
    }

    // Compares raw bytes, so it finds a secret stored as it is, not an encoded or encrypted one.
    bool AnyFileHolds(const std::string& needle) const {
        for (auto& e : fs::recursive_directory_iterator(home_)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            if (ss.str().find(needle) != std::string::npos) return true;
        }
        return false;
    }

    // A private session bus on which no secret service runs or can be started.
    std::string StartBareBus() {
        // The config names no service folders, so the bus cannot start anything on request, while
        // its policy lets any client own any name, which the bus test uses later. The stream is a
        // temporary, so the file is complete and closed before the daemon reads it.
        fs::path conf = home_ / "bus.conf";
        std::ofstream(conf) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                               "<busconfig><type>session</type><listen>unix:dir="
                            << home_.string()
                            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                               "<allow own=\"*\"/></policy></busconfig>\n";
        int out[2];
        if (::pipe(out) != 0) return {};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the write end of the pipe, where --print-address=1
        // makes the daemon print its address.
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::string confArg = "--config-file=" + conf.string();
        std::vector<std::string> args = {"dbus-daemon", confArg, "--nofork", "--print-address=1"};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn.
        // The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&daemon_, "dbus-daemon", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        // The parent has closed its own write end by now, so a daemon that exits early shows up
        // below as end of file and not as a wait of 10 seconds.
        if (rc != 0) {
            // After a failed spawn the pid may hold anything; -1 keeps TearDown from signalling
            // it.
            daemon_ = -1;
            ::close(out[0]);
            return {};
        }
        std::string address;
        pollfd p{out[0], POLLIN, 0};
        char buf[512];
        // A read may bring only part of the address, so it goes on until the newline. It gives up
        // on end of file, on an error or after 10 seconds without data.
        while (address.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            address.append(buf, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        if (auto nl = address.find('\n'); nl != std::string::npos) address.resize(nl);
        return address;
    }

    EnvGuard env_;
    fs::path home_;
    pid_t daemon_ = -1;
};

TEST_F(CredentialsTest, StoredPasswordNeverReachesAFileOfTheDataFolder) {
    // The bytes outside ASCII check that a password comes back unchanged, byte for byte.
    const std::string secret = "pa55-\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C-7781";
    // The bus address is left as it is, so the machine decides which store this is. The checks
    // hold for both kinds, and the Delete below leaves no entry behind in a real service.
    auto store = engine::OpenCredentialStore("yuvo-test");
    ASSERT_TRUE(store->isAvailable());
    ASSERT_EQ(store->Store("tavrel_pass", secret), CredentialStatus::Ok);
    std::string back;
    EXPECT_EQ(store->Load("tavrel_pass", back), CredentialStatus::Ok);
    EXPECT_EQ(back, secret);
    EXPECT_FALSE(AnyFileHolds(secret));
    EXPECT_EQ(store->Delete("tavrel_pass"), CredentialStatus::Ok);
    EXPECT_EQ(store->Load("tavrel_pass", back), CredentialStatus::NotFound);
    // back still held the secret from the first Load, so a failed Load must clear it.
    EXPECT_EQ(back, "");
}

TEST_F(CredentialsTest, NoSessionBusMeansUnavailableAndTheFallbackKeepsItInMemory) {
    env_.Set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // Both variables are needed: without an address, a client still looks for a socket named bus
    // in the runtime folder.
    env_.Set("XDG_RUNTIME_DIR", home_.c_str());  // holds no bus socket
    engine::SecretServiceCredentialStore desktop("yuvo-test");
    EXPECT_FALSE(desktop.isAvailable());
    std::string out = "stale";
    EXPECT_EQ(desktop.Store("tavrel_pass", "x"), CredentialStatus::Unavailable);
    EXPECT_EQ(desktop.Load("tavrel_pass", out), CredentialStatus::Unavailable);
    EXPECT_EQ(out, "");
    EXPECT_EQ(desktop.Delete("tavrel_pass"), CredentialStatus::Unavailable);

    // Starts after the direct attempts above, so the single warning expected below comes from
    // OpenCredentialStore.
    engine::LogCapture cap;
    auto store = engine::OpenCredentialStore("yuvo-test");
    EXPECT_NE(dynamic_cast<engine::MemoryCredentialStore*>(store.get()), nullptr);
    EXPECT_EQ(cap.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"[Credentials] No secret service; credentials are kept for this run only"});
    EXPECT_EQ(store->Store("tavrel_pass", "secret-1"), CredentialStatus::Ok);
    // Storing under a name already in use replaces the value and is no error.
    EXPECT_EQ(store->Store("tavrel_pass", "secret-2"), CredentialStatus::Ok);
    EXPECT_EQ(store->Load("tavrel_pass", out), CredentialStatus::Ok);
    EXPECT_EQ(out, "secret-2");
    // The shared prefix covers both values with one search.
    EXPECT_FALSE(cap.ContainsPart("secret-"));
    EXPECT_FALSE(AnyFileHolds("secret-"));

    // Unlike the first case an address is set, but no socket exists there: having an address must
    // not be enough.
    env_.Set("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home_ / "no-bus").string()).c_str());
    engine::SecretServiceCredentialStore unreachable("yuvo-test");
    EXPECT_FALSE(unreachable.isAvailable());
}

TEST_F(CredentialsTest, OnlyABusWithASecretServiceIsAvailable) {
    std::string address = StartBareBus();
    if (address.empty()) GTEST_SKIP() << "no dbus-daemon";
    env_.Set("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    // This bus can be reached, but nobody owns the secret service's name on it, so a working
    // connection alone must not count either.
    engine::SecretServiceCredentialStore desktop("yuvo-test");
    EXPECT_FALSE(desktop.isAvailable());
    EXPECT_EQ(desktop.Store("tavrel_pass", "x"), CredentialStatus::Unavailable);

    // Someone takes the secret service's name: now the bus offers one.
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    // A private connection, not GLib's shared one, so closing it affects nobody else. The message
    // bus flag makes GLib send the Hello call that a bus requires before other calls.
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
    ASSERT_NE(c, nullptr);
    GVariant* r = g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "RequestName",
                                              g_variant_new("(su)", "org.freedesktop.secrets", 0u),
                                              G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    g_variant_unref(r);
    // Only the name is taken and nothing answers behind it, so this checks availability and stores
    // nothing.
    engine::SecretServiceCredentialStore owned("yuvo-test");
    EXPECT_TRUE(owned.isAvailable());
    // The bus frees the name when its owner disconnects, so the connection has to stay open until
    // the check above is done.
    g_dbus_connection_close_sync(c, nullptr, nullptr);
    g_object_unref(c);
}

}  // namespace
