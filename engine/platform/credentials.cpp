/*
 * Stores named secrets in the desktop's Secret Service through libsecret, or in process memory
 * when no such service can be reached. OpenCredentialStore makes the choice once, by probing the
 * session bus, and callers then use either store through the same interface. Both stores empty the
 * caller's string before a load and treat deleting an unknown name as success. Failures come back
 * as a status, and library errors are also logged.
 */
#include "engine/platform/credentials.h"

#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

namespace {

// Clearing a string alone leaves its bytes in memory; sodium_memzero overwrites them in a way the
// compiler may not optimise away. It must come before clear, which sets the size to 0.
void Wipe(std::string& s) {
    if (!s.empty()) sodium_memzero(s.data(), s.size());
    s.clear();
}

// Store, Load and Delete must share this schema and its two attributes, because items are found by
// matching them; a changed name would leave existing items unfound. The null entry ends the
// attribute list.
const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.yuvo.Credential",
        SECRET_SCHEMA_NONE,
        {
            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// The address GLib would use, without letting it autolaunch a bus.
std::string SessionBusAddress() {
    const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as unset.
    if (env && *env) return env;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        std::string path = std::string(runtime) + "/bus";
        struct stat st {};
        // Only an existing socket counts. With XDG_RUNTIME_DIR at /run/user/1000 the result is
        // unix:path=/run/user/1000/bus; without a socket there it is empty, which isAvailable
        // takes as no service.
        if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + path;
    }
    return {};
}

// Asks the bus first whether the service is running, then whether it could be started on demand;
// either is enough. Each question waits at most 2000 ms, and a failed one counts as a no.
bool SecretServiceOnBus(const std::string& address) {
    GError* err = nullptr;
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    // Opens a private connection rather than the shared session one, so closing it below does not
    // disturb other users of the bus.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, &err);
    if (!bus) {
        if (err) g_error_free(err);
        return false;
    }
    bool found = false;
    GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", "org.freedesktop.secrets"),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &err);
    if (owned) {
        // GLib writes a gboolean, which is int-sized, so a C++ bool must not be passed here.
        gboolean b = FALSE;
        g_variant_get(owned, "(b)", &b);
        found = b;
        g_variant_unref(owned);
    } else if (err) {
        // GLib expects the error pointer to be null on entry, so it is reset before the second
        // call reuses it.
        g_clear_error(&err);
    }
    if (!found) {
        GVariant* names = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                      G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
                                                      &err);
        if (names) {
            GVariantIter* it = nullptr;
            const gchar* name = nullptr;
            g_variant_get(names, "(as)", &it);
            // The &s format borrows each name from the variant, so names are not freed and must
            // not be used after the unref.
            while (g_variant_iter_loop(it, "&s", &name))
                if (g_strcmp0(name, "org.freedesktop.secrets") == 0) found = true;
            g_variant_iter_free(it);
            g_variant_unref(names);
        } else if (err) {
            g_clear_error(&err);
        }
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return found;
}

// Takes ownership of err and frees it, so callers must not touch it afterwards; null is accepted
// and leaves the detail out. The log line holds the operation and the library's message, such as
// "[Credentials] Load failed: ...".
CredentialStatus Failed(const char* what, GError* err) {
    std::string text = std::string("[Credentials] ") + what + " failed";
    if (err) {
        text += ": ";
        text += err->message;
        g_error_free(err);
    }
    Log::Warning(text);
    return CredentialStatus::Failed;
}

}  // namespace

const char* CredentialStatusName(CredentialStatus s) {
    switch (s) {
        case CredentialStatus::Ok: return "Ok";
        case CredentialStatus::NotFound: return "NotFound";
        case CredentialStatus::Unavailable: return "Unavailable";
        case CredentialStatus::Failed: return "Failed";
    }
    return "Failed";
}

MemoryCredentialStore::~MemoryCredentialStore() {
    for (auto& [name, secret] : secrets_) Wipe(secret);
}

CredentialStatus MemoryCredentialStore::Store(std::string_view name, std::string_view secret) {
    auto it = secrets_.find(name);
    if (it == secrets_.end()) it = secrets_.emplace(std::string(name), std::string()).first;
    // The old secret is overwritten first, since assigning a longer one may move the string to new
    // storage and release the old bytes unwiped.
    Wipe(it->second);
    it->second.assign(secret);
    return CredentialStatus::Ok;
}

CredentialStatus MemoryCredentialStore::Load(std::string_view name, std::string& secret) {
    // Done before the lookup, so after NotFound the caller holds an empty string and not an
    // earlier secret.
    Wipe(secret);
    auto it = secrets_.find(name);
    if (it == secrets_.end()) return CredentialStatus::NotFound;
    secret = it->second;
    return CredentialStatus::Ok;
}

CredentialStatus MemoryCredentialStore::Delete(std::string_view name) {
    auto it = secrets_.find(name);
    if (it != secrets_.end()) {
        // Wiped before erase, which would release the storage with its contents intact.
        Wipe(it->second);
        secrets_.erase(it);
    }
    return CredentialStatus::Ok;
}

SecretServiceCredentialStore::SecretServiceCredentialStore(std::string application)
    : application_(std::move(application)) {}

bool SecretServiceCredentialStore::isAvailable() {
    // A negative value means not probed yet. The answer is kept either way, so a service that
    // appears later is not noticed by this object.
    if (available_ < 0) {
        std::string address = SessionBusAddress();
        available_ = !address.empty() && SecretServiceOnBus(address) ? 1 : 0;
    }
    return available_ == 1;
}

CredentialStatus SecretServiceCredentialStore::Store(std::string_view name, std::string_view secret) {
    if (!isAvailable()) return CredentialStatus::Unavailable;
    // libsecret takes terminated C strings, which a string_view does not promise, hence the
    // copies.
    std::string n(name), s(secret);
    std::string label = application_ + ": " + n;
    GError* err = nullptr;
    // The attributes are passed as name and value pairs ended by a null. An item with the same
    // application and name is updated; the label is only for display.
    gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), s.c_str(), nullptr,
                                             &err, "application", application_.c_str(), "name", n.c_str(), nullptr);
    // Wiped before the result is examined, so the local copy is cleared on failure as well.
    Wipe(s);
    if (!ok) return Failed("Store", err);
    return CredentialStatus::Ok;
}

CredentialStatus SecretServiceCredentialStore::Load(std::string_view name, std::string& secret) {
    Wipe(secret);
    if (!isAvailable()) return CredentialStatus::Unavailable;
    std::string n(name);
    GError* err = nullptr;
    gchar* value = secret_password_lookup_sync(Schema(), nullptr, &err, "application", application_.c_str(), "name",
                                               n.c_str(), nullptr);
    // A null value means either an error or no match, so the error has to be checked first.
    if (err) return Failed("Load", err);
    if (!value) return CredentialStatus::NotFound;
    secret = value;
    // libsecret's own free function clears the password memory before releasing it.
    secret_password_free(value);
    return CredentialStatus::Ok;
}

CredentialStatus SecretServiceCredentialStore::Delete(std::string_view name) {
    if (!isAvailable()) return CredentialStatus::Unavailable;
    std::string n(name);
    GError* err = nullptr;
    // The return value is ignored because it is also false when nothing matched; only err marks a
    // failure.
    secret_password_clear_sync(Schema(), nullptr, &err, "application", application_.c_str(), "name", n.c_str(),
                               nullptr);
    if (err) return Failed("Delete", err);
    return CredentialStatus::Ok;
}

std::unique_ptr<CredentialStore> OpenCredentialStore(std::string application) {
    auto desktop = std::make_unique<SecretServiceCredentialStore>(std::move(application));
    // This call runs the bus probe, so opening may block briefly; the returned store reuses the
    // cached answer.
    if (desktop->isAvailable()) return desktop;
    Log::Warning("[Credentials] No secret service; credentials are kept for this run only");
    return std::make_unique<MemoryCredentialStore>();
}

}  // namespace engine
