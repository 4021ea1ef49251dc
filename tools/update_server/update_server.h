#pragma once
// A stand-in for the editor's update service: HTTPS on 127.0.0.1 over
// cpp-httplib, serving whatever a test publishes at a path (the version
// text, an archive, its manifest and the manifest's signature). A published
// body can be sent slowly, so a download can be seen under way. The signing
// helpers make keys and signatures with libsodium at run time; no key is
// kept anywhere.

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace updateserver {

struct KeyPair {
    std::vector<unsigned char> publicKey;  // 32 bytes
    std::vector<unsigned char> secretKey;  // 64 bytes; stays in memory
    std::string PublicHex() const;
};
KeyPair MakeKeyPair();
// Detached Ed25519 signature over `bytes`, as hex.
std::string SignHex(const std::string& bytes, const KeyPair& key);
// The manifest text the editor checks: version, size and SHA-256, one a line.
std::string ManifestFor(const std::string& version, const std::string& archive);

class UpdateServer {
public:
    UpdateServer(const std::string& certFile, const std::string& keyFile);
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    // Binds 127.0.0.1 on a free port and serves on a thread of its own.
    bool Start();
    void Stop();
    std::string Url(const std::string& path) const;

    // Serves `body` at `path` (200); a 404 for every other path.
    // bytesPerSecond > 0 sends it in small pieces at about that rate.
    void Publish(const std::string& path, std::string body, double bytesPerSecond = 0);
    void Unpublish(const std::string& path);
    // Publishes ARCHIVE at `path`, its manifest at path + ".manifest" and the
    // manifest's signature at path + ".manifest.sig".
    void PublishRelease(const std::string& path, const std::string& version, const std::string& archive,
                        const KeyPair& key, double bytesPerSecond = 0);
    int hits(const std::string& path) const;

private:
    struct Entry {
        std::string body;
        double bytesPerSecond = 0;
    };
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex m_;
    std::map<std::string, Entry> published_;
    std::map<std::string, int> hits_;
    std::atomic<bool> stopping_{false};
};

}  // namespace updateserver
