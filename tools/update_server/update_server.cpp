/*
 * Serves in-memory bodies over HTTPS on loopback and signs release manifests with libsodium.
 * Publishing fills a map from path to body and pace; one catch-all GET handler looks up each
 * request there, so paths can be added, replaced or removed while the server runs. A mutex guards
 * that map and the hit counts, which the serving side shares with the caller. Start must succeed
 * before Url gives a usable address, since the port is set there.
 */
#include "tools/update_server/update_server.h"

#include "tools/account_server/account_server.h"

#include <sodium.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace updateserver {

namespace {
std::string Hex(const unsigned char* p, std::size_t n) {
    // sodium_bin2hex also writes a terminating NUL, so the buffer needs 2n + 1 characters;
    // pop_back then drops the NUL.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), p, n);
    out.pop_back();
    return out;
}
}  // namespace

std::string KeyPair::PublicHex() const { return Hex(publicKey.data(), publicKey.size()); }

KeyPair MakeKeyPair() {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and repeated calls are fine.
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
    KeyPair k;
    k.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    k.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(k.publicKey.data(), k.secretKey.data());
    return k;
}

std::string SignHex(const std::string& bytes, const KeyPair& key) {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         key.secretKey.data());
    return Hex(sig, sizeof sig);
}

std::string ManifestFor(const std::string& version, const std::string& archive) {
    // The final newline is part of the signed bytes. Version "1.2" with a 3-byte archive gives
    // "1.2\n3\n", then the hash and a newline.
    return version + "\n" + std::to_string(archive.size()) + "\n" + accountserver::Sha256Hex(archive) + "\n";
}

UpdateServer::UpdateServer(const std::string& certFile, const std::string& keyFile)
    : server_(certFile.c_str(), keyFile.c_str()) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Entry entry;
        {
            std::lock_guard<std::mutex> lock(m_);
            // Counted before the lookup, so requests answered with 404 count too.
            ++hits_[req.path];
            auto it = published_.find(req.path);
            if (it == published_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            // Copied so that the lock is not held while sending, and a later Publish or Unpublish
            // cannot change this response.
            entry = it->second;
        }
        if (entry.bytesPerSecond <= 0) {
            res.set_content(entry.body, "application/octet-stream");
            return;
        }
        // The provider runs after this handler has returned, so it shares ownership of the body.
        auto body = std::make_shared<std::string>(std::move(entry.body));
        const double rate = entry.bytesPerSecond;
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [this, body, rate](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     if (stopping_) return false;
                                     // Each 50 ms step sends a twentieth of the rate: 1000 bytes
                                     // per second gives 50-byte pieces. The floor of one byte
                                     // keeps rates below 20 moving, and length caps the last
                                     // piece.
                                     const std::size_t piece = std::min<std::size_t>(length, std::max(1.0, rate / 20));
                                     std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                     return sink.write(body->data() + offset, piece);
                                 });
    });
}

// The handler uses the mutex and maps, so serving has to end before they are destroyed.
UpdateServer::~UpdateServer() { Stop(); }

bool UpdateServer::Start() {
    port_ = accountserver::ServeOnLoopback(server_, thread_);
    return port_ > 0;
}

void UpdateServer::Stop() {
    // Set first, so that a paced download gives up at its next piece instead of running to its
    // end.
    stopping_ = true;
    accountserver::StopServing(server_, thread_);
}

std::string UpdateServer::Url(const std::string& path) const { return accountserver::LoopbackUrl(port_, path); }

void UpdateServer::Publish(const std::string& path, std::string body, double bytesPerSecond) {
    std::lock_guard<std::mutex> lock(m_);
    published_[path] = Entry{std::move(body), bytesPerSecond};
}

void UpdateServer::Unpublish(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_);
    published_.erase(path);
}

void UpdateServer::PublishRelease(const std::string& path, const std::string& version, const std::string& archive,
                                  const KeyPair& key, double bytesPerSecond) {
    const std::string manifest = ManifestFor(version, archive);
    // Only the archive is paced. The signature covers the manifest, which ties in the archive
    // through its size and hash.
    Publish(path, archive, bytesPerSecond);
    Publish(path + ".manifest", manifest);
    Publish(path + ".manifest.sig", SignHex(manifest, key));
}

int UpdateServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_);
    // Uses find because operator[] would insert an entry; an unrequested path gives 0.
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

}  // namespace updateserver
