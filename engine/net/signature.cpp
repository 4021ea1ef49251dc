#include "engine/net/signature.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

SignatureCheck Reject(const std::string& path, std::string error) {
    ::unlink(path.c_str());
    return {false, std::move(error)};
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::strchr(" \t\r\n", s.front())) s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\r\n", s.back())) s.remove_suffix(1);
    return s;
}

// Feeds the file's bytes to `take` in pieces; 0, or the errno of a failed read.
template <class Take>
int ReadInPieces(int fd, Take&& take) {
    unsigned char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        take(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

struct Sha256Stream::State {
    crypto_hash_sha256_state sha;
};

Sha256Stream::Sha256Stream() : state_(std::make_unique<State>()) { crypto_hash_sha256_init(&state_->sha); }
Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::Update(const void* data, std::size_t size) {
    if (state_) crypto_hash_sha256_update(&state_->sha, static_cast<const unsigned char*>(data), size);
}

std::string Sha256Stream::FinishHex() {
    if (!state_) return {};
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state_->sha, digest);
    state_.reset();
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// Ed25519 as libsodium checks it: with R and S the signature's halves and A
// the key, S below the group order, R not of small order, and
// R == [S]B - [SHA-512(R || A || message)]A. The hash is the only part that
// reads the message, so it runs over the pieces as they come.
struct SignatureStream::State {
    crypto_hash_sha512_state sha;
    unsigned char signature[crypto_sign_BYTES];
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
};

SignatureStream::SignatureStream(std::span<const unsigned char> signature, std::span<const unsigned char> publicKey) {
    if (sodium_init() < 0) {
        error_ = "Signature check unavailable";
    } else if (signature.size() != crypto_sign_BYTES) {
        error_ = signature.empty() ? "Signature missing" : "Signature has the wrong size";
    } else if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        error_ = "Public key has the wrong size";
    } else {
        state_ = std::make_unique<State>();
        std::memcpy(state_->signature, signature.data(), sizeof state_->signature);
        std::memcpy(state_->key, publicKey.data(), sizeof state_->key);
        crypto_hash_sha512_init(&state_->sha);
        crypto_hash_sha512_update(&state_->sha, state_->signature, 32);
        crypto_hash_sha512_update(&state_->sha, state_->key, sizeof state_->key);
    }
}

SignatureStream::~SignatureStream() = default;

void SignatureStream::Update(const void* data, std::size_t size) {
    if (state_) crypto_hash_sha512_update(&state_->sha, static_cast<const unsigned char*>(data), size);
}

SignatureCheck SignatureStream::Finish() {
    if (!state_) return {false, error_.empty() ? std::string("Signature check already finished") : error_};
    std::unique_ptr<State> st = std::move(state_);
    const unsigned char* r = st->signature;
    const unsigned char* s = st->signature + 32;

    unsigned char wide[crypto_hash_sha512_BYTES];
    crypto_hash_sha512_final(&st->sha, wide);
    unsigned char h[crypto_core_ed25519_SCALARBYTES];
    crypto_core_ed25519_scalar_reduce(h, wide);

    // S canonical: it reduces to itself.
    unsigned char sWide[crypto_core_ed25519_NONREDUCEDSCALARBYTES] = {};
    std::memcpy(sWide, s, 32);
    unsigned char sReduced[crypto_core_ed25519_SCALARBYTES];
    crypto_core_ed25519_scalar_reduce(sReduced, sWide);
    // The computed R lies in the prime-order group, whose only small-order
    // point is the identity: that is the one small-order R left to refuse.
    static const unsigned char kIdentity[32] = {1};

    unsigned char sB[32], hA[32], expected[32];
    bool ok = sodium_memcmp(sReduced, s, 32) == 0 && sodium_memcmp(r, kIdentity, 32) != 0 &&
              crypto_scalarmult_ed25519_base_noclamp(sB, s) == 0 &&
              crypto_scalarmult_ed25519_noclamp(hA, h, st->key) == 0 &&  // refuses a malformed or small-order key
              crypto_core_ed25519_sub(expected, sB, hA) == 0 && sodium_memcmp(expected, r, 32) == 0;
    if (!ok) return {false, "Signature does not match"};
    return {true, {}};
}

SignatureCheck VerifyFileSignature(const std::string& path, std::span<const unsigned char> signature,
                                   std::span<const unsigned char> publicKey) {
    if (sodium_init() < 0) return Reject(path, "Signature check unavailable");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT) return {false, "File not found: " + path};
        return Reject(path, std::string("Cannot read file: ") + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Reject(path, "Cannot read file: not a regular file");
    }
    SignatureStream stream(signature, publicKey);
    int err = 0;
    if (stream.ready())
        err = ReadInPieces(fd, [&](const unsigned char* data, std::size_t n) { stream.Update(data, n); });
    ::close(fd);
    if (err) return Reject(path, std::string("Cannot read file: ") + std::strerror(err));
    SignatureCheck result = stream.Finish();
    if (!result.ok) return Reject(path, std::move(result.error));
    return result;
}

std::optional<std::string> FileSha256Hex(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Sha256Stream sha;
    int err = ReadInPieces(fd, [&](const unsigned char* data, std::size_t n) { sha.Update(data, n); });
    ::close(fd);
    if (err) return std::nullopt;
    return sha.FinishHex();
}

std::optional<std::vector<unsigned char>> DecodeKeyText(std::string_view text) {
    if (sodium_init() < 0) return std::nullopt;
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    std::vector<unsigned char> out(text.size());
    std::size_t len = 0;
    const char* end = nullptr;
    bool allHex = text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    if (allHex && text.size() % 2 == 0 &&
        sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end) == 0 &&
        end == text.data() + text.size()) {
        out.resize(len);
        return out;
    }
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) == 0 &&
        end == text.data() + text.size()) {
        out.resize(len);
        return out;
    }
    return std::nullopt;
}

}  // namespace engine
