#pragma once
// Secrets (the editor's remembered password, "tavrel_pass") kept under a
// name. The desktop back end is the session's secret service (libsecret);
// nothing is ever written to disk in plain text. Where no secret service
// runs (CI, headless, bare window managers) the back end says so and the
// secret lives in memory for this run only.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class CredentialStatus { Ok, NotFound, Unavailable, Failed };

const char* CredentialStatusName(CredentialStatus s);

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual bool isAvailable() = 0;
    virtual CredentialStatus Store(std::string_view name, std::string_view secret) = 0;
    // On Ok `secret` holds the value; otherwise it is emptied.
    virtual CredentialStatus Load(std::string_view name, std::string& secret) = 0;
    virtual CredentialStatus Delete(std::string_view name) = 0;  // Ok also when there was none
};

// Secrets in this process only, wiped from memory when replaced or deleted.
// The test double, and the fallback when no secret service answers.
class MemoryCredentialStore : public CredentialStore {
public:
    ~MemoryCredentialStore() override;
    bool isAvailable() override { return true; }
    CredentialStatus Store(std::string_view name, std::string_view secret) override;
    CredentialStatus Load(std::string_view name, std::string& secret) override;
    CredentialStatus Delete(std::string_view name) override;
    std::size_t size() const { return secrets_.size(); }

private:
    std::map<std::string, std::string, std::less<>> secrets_;
};

// The session's secret service over D-Bus. Entries carry the attributes
// "application" and "name". Availability is checked once, without starting
// a bus: no session bus address, or a bus on which no secret service is
// running or can be started, is Unavailable.
class SecretServiceCredentialStore : public CredentialStore {
public:
    explicit SecretServiceCredentialStore(std::string application = "yuvo");
    bool isAvailable() override;
    CredentialStatus Store(std::string_view name, std::string_view secret) override;
    CredentialStatus Load(std::string_view name, std::string& secret) override;
    CredentialStatus Delete(std::string_view name) override;

private:
    std::string application_;
    int available_ = -1;  // unknown, 0, 1
};

// The secret service when it answers, else memory for this run (with one
// warning in the log).
std::unique_ptr<CredentialStore> OpenCredentialStore(std::string application = "yuvo");

}  // namespace engine
