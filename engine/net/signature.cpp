/*
 * Checks files and byte streams with libsodium. VerifyFileSignature maps a whole file and tests a
 * detached signature over it, with Reject as the exit for its failures except a missing file.
 * Sha256Stream hashes bytes as they come, and FileSha256Hex feeds it a file through ReadInPieces.
 * DecodeKeyText turns text into the raw bytes that a signature check takes. Each path starts the
 * library itself, so callers need no set-up call first.
 */
#include "engine/net/signature.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The unlink result is not looked at: the caller gets the reason for the refusal, not the outcome
// of the deletion.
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
        // A signal can interrupt a read before any byte arrives; that is no error, so the read is
        // repeated.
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

Sha256Stream::Sha256Stream() : state_(std::make_unique<State>()) {
    // sodium_init gives 1 when the library is already running, so a negative value is the one
    // failure.
    if (sodium_init() < 0)
        state_.reset();  // no hashing without the library: FinishHex gives "", which matches no digest
    else
        crypto_hash_sha256_init(&state_->sha);
}
Sha256Stream::~Sha256Stream() = default;

// Does nothing once the state is gone, whether start-up failed or FinishHex has already run.
void Sha256Stream::Update(const void* data, std::size_t size) {
    if (state_) crypto_hash_sha256_update(&state_->sha, static_cast<const unsigned char*>(data), size);
}

std::string Sha256Stream::FinishHex() {
    if (!state_) return {};
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state_->sha, digest);
    // A finished hash state cannot take more data, so it is dropped; a second FinishHex then
    // returns an empty string.
    state_.reset();
    // Two digits for each of the 32 bytes plus the NUL that sodium_bin2hex writes: 65 characters.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

SignatureCheck VerifyFileSignature(const std::string& path, std::span<const unsigned char> signature,
                                   std::span<const unsigned char> publicKey) {
    if (sodium_init() < 0) return Reject(path, "Signature check unavailable");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, because later library calls may overwrite errno.
        int err = errno;
        if (err == ENOENT) return {false, "File not found: " + path};
        return Reject(path, std::string("Cannot read file: ") + std::strerror(err));
    }
    struct stat st {};
    // Opening a directory for reading succeeds, so the file type has to be tested separately.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Reject(path, "Cannot read file: not a regular file");
    }
    // The verify call takes bare pointers without lengths, so a shorter span would make it read
    // past the end. Both sizes are settled before it runs.
    if (signature.size() != crypto_sign_BYTES) {
        ::close(fd);
        return Reject(path, signature.empty() ? "Signature missing" : "Signature has the wrong size");
    }
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        ::close(fd);
        return Reject(path, "Public key has the wrong size");
    }

    // Mapped rather than read: update archives can be large.
    const unsigned char* data = nullptr;
    void* map = MAP_FAILED;
    auto size = static_cast<std::size_t>(st.st_size);
    // mmap refuses a length of zero. An empty file stays unmapped and is verified as zero bytes
    // through the address of `empty`, so the library still gets a valid pointer.
    if (size > 0) {
        map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            int err = errno;
            ::close(fd);
            return Reject(path, std::string("Cannot read file: ") + std::strerror(err));
        }
        data = static_cast<const unsigned char*>(map);
    }
    static const unsigned char empty = 0;
    int rc = crypto_sign_verify_detached(signature.data(), data ? data : &empty, size, publicKey.data());
    if (map != MAP_FAILED) ::munmap(map, size);
    ::close(fd);
    if (rc != 0) return Reject(path, "Signature does not match");
    return {true, {}};
}

// Leaves the file in place whatever happens, unlike VerifyFileSignature.
std::optional<std::string> FileSha256Hex(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Sha256Stream sha;
    int err = ReadInPieces(fd, [&](const unsigned char* data, std::size_t n) { sha.Update(data, n); });
    ::close(fd);
    if (err) return std::nullopt;
    return sha.FinishHex();
}

// The decoded length is not judged here; VerifyFileSignature compares it with the sizes it needs.
std::optional<std::vector<unsigned char>> DecodeKeyText(std::string_view text) {
    if (sodium_init() < 0) return std::nullopt;
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    // The text length is enough for both forms: hex yields half as many bytes, base64 at most
    // three quarters. The vector is cut to `len` afterwards.
    std::vector<unsigned char> out(text.size());
    std::size_t len = 0;
    const char* end = nullptr;
    // Hex is tried first because its digits are also base64 letters: a 32-byte key written as 64
    // hex digits would otherwise decode as 48 bytes of base64.
    bool allHex = text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    if (allHex && text.size() % 2 == 0 &&
        sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end) == 0 &&
        end == text.data() + text.size()) {
        out.resize(len);
        return out;
    }
    // Given an end pointer, the decoder stops at the first character it cannot use and still
    // reports success. Comparing `end` with the end of the text refuses such leftovers.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) == 0 &&
        end == text.data() + text.size()) {
        out.resize(len);
        return out;
    }
    return std::nullopt;
}

}  // namespace engine
