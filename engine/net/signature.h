#pragma once
// Detached Ed25519 signatures over whole files (libsodium). An update archive
// is trusted only after its signature checks out with the configured public
// key; anything else removes the file so that nothing unverified stays behind.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SignatureCheck {
    bool ok = false;
    std::string error;  // empty when ok
};

// The SHA-256 of bytes fed in pieces, as they arrive.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    void Update(const void* data, std::size_t size);
    std::string FinishHex();  // 64 lower-case hex digits; the stream is spent

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Verifies `signature` (64 bytes) over the bytes of the file at `path` with
// `publicKey` (32 bytes). On any failure other than a missing file the file
// is deleted: a bad or missing signature, a key of the wrong size, a read error.
SignatureCheck VerifyFileSignature(const std::string& path, std::span<const unsigned char> signature,
                                   std::span<const unsigned char> publicKey);

// The SHA-256 of the file's bytes as 64 lower-case hex digits; none when the
// file cannot be read.
std::optional<std::string> FileSha256Hex(const std::string& path);

// Key and signature texts as servers and settings carry them: hex (either
// case) or standard base64, surrounding blanks ignored. None when neither parses.
std::optional<std::vector<unsigned char>> DecodeKeyText(std::string_view text);

}  // namespace engine
