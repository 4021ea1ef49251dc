#include "engine/net/signature.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

class SignatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk_, sk_);
        file_ = fs::temp_directory_path() / ("yuvo_sig_" + std::to_string(::getpid()) + ".zip");
        content_ = std::string(100000, 'z') + "end";
        Write(content_);
        sig_.resize(crypto_sign_BYTES);
        crypto_sign_detached(sig_.data(), nullptr, reinterpret_cast<const unsigned char*>(content_.data()),
                             content_.size(), sk_);
    }
    void TearDown() override { fs::remove(file_); }
    void Write(const std::string& s) { std::ofstream(file_, std::ios::binary) << s; }
    Bytes Key() const { return Bytes(pk_, pk_ + sizeof pk_); }

    unsigned char pk_[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk_[crypto_sign_SECRETKEYBYTES];
    fs::path file_;
    std::string content_;
    Bytes sig_;
};

TEST_F(SignatureTest, GoodSignatureKeepsTheFile) {
    auto r = engine::VerifyFileSignature(file_.string(), sig_, Key());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(fs::exists(file_));
}

TEST_F(SignatureTest, AnythingUnverifiedDeletesTheFile) {
    Bytes otherKey(crypto_sign_PUBLICKEYBYTES);
    Bytes otherSk(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(otherKey.data(), otherSk.data());
    Bytes flipped = sig_;
    flipped[10] ^= 1;
    struct Case {
        const char* what;
        std::string content;
        Bytes sig, key;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"flipped signature", content_, flipped, Key(), "Signature does not match"},
        {"altered file", content_ + "!", sig_, Key(), "Signature does not match"},
        {"other key", content_, sig_, otherKey, "Signature does not match"},
        {"no signature", content_, {}, Key(), "Signature missing"},
        {"short signature", content_, Bytes(sig_.begin(), sig_.begin() + 32), Key(), "Signature has the wrong size"},
        {"short key", content_, sig_, Bytes(16, 1), "Public key has the wrong size"},
        {"empty file", "", sig_, Key(), "Signature does not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.content);
        auto r = engine::VerifyFileSignature(file_.string(), c.sig, c.key);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(fs::exists(file_));
    }
    auto missing = engine::VerifyFileSignature(file_.string(), sig_, Key());
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("File not found"), std::string::npos);
}

// A signature made with the secret scalar so that R is the identity point:
// [S]B - [h]A is then the identity too, yet such an R is never accepted.
Bytes IdentityRSignature(const unsigned char* sk, const unsigned char* pk, const std::string& message) {
    unsigned char az[64];
    crypto_hash_sha512(az, sk, 32);
    az[0] &= 248;
    az[31] &= 127;
    az[31] |= 64;
    unsigned char wide[64] = {}, a[32];
    std::memcpy(wide, az, 32);
    crypto_core_ed25519_scalar_reduce(a, wide);
    Bytes sig(64, 0);
    sig[0] = 1;
    crypto_hash_sha512_state st;
    crypto_hash_sha512_init(&st);
    crypto_hash_sha512_update(&st, sig.data(), 32);
    crypto_hash_sha512_update(&st, pk, 32);
    crypto_hash_sha512_update(&st, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    unsigned char hw[64], h[32];
    crypto_hash_sha512_final(&st, hw);
    crypto_core_ed25519_scalar_reduce(h, hw);
    crypto_core_ed25519_scalar_mul(sig.data() + 32, h, a);
    return sig;
}

TEST_F(SignatureTest, BytesFedInPiecesAreJudgedAsTheWholeMessageIs) {
    // The group order, little-endian: S + L is the same scalar, not canonical.
    static const unsigned char kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                             0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                             0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
    Bytes sPlusOrder = sig_;
    unsigned carry = 0;
    for (int i = 0; i < 32; ++i) {
        carry += sPlusOrder[32 + i] + kOrder[i];
        sPlusOrder[32 + i] = static_cast<unsigned char>(carry);
        carry >>= 8;
    }
    Bytes flippedR = sig_, flippedS = sig_;
    flippedR[3] ^= 4;
    flippedS[40] ^= 4;
    Bytes identityKey(32, 0);
    identityKey[0] = 1;

    struct Case {
        const char* what;
        std::string message;
        Bytes sig, key;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"good", content_, sig_, Key(), true},
        {"altered message", content_ + "!", sig_, Key(), false},
        {"flipped R", content_, flippedR, Key(), false},
        {"flipped S", content_, flippedS, Key(), false},
        {"S plus the group order", content_, sPlusOrder, Key(), false},
        {"R the identity", content_, IdentityRSignature(sk_, pk_, content_), Key(), false},
        {"key the identity", content_, sig_, identityKey, false},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t(1), std::size_t(4099), c.message.size() + 1}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const auto* bytes = reinterpret_cast<const unsigned char*>(c.message.data());
            const bool whole = crypto_sign_verify_detached(c.sig.data(), bytes, c.message.size(), c.key.data()) == 0;
            engine::SignatureStream stream(c.sig, c.key);
            ASSERT_TRUE(stream.ready());
            for (std::size_t at = 0; at < c.message.size(); at += piece)
                stream.Update(bytes + at, std::min(piece, c.message.size() - at));
            auto r = stream.Finish();
            EXPECT_EQ(whole, c.ok);
            EXPECT_EQ(r.ok, c.ok) << r.error;
            EXPECT_EQ(r.error, c.ok ? "" : "Signature does not match");
        }
    }
}

TEST_F(SignatureTest, KeyTextsDecodeFromHexAndBase64) {
    char hex[crypto_sign_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, sig_.data(), sig_.size());
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, sig_.data(), sig_.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string upper = hex;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

    for (const std::string& text : {std::string(hex), upper, std::string(b64), "  " + std::string(b64) + "\n"}) {
        SCOPED_TRACE(text);
        auto bytes = engine::DecodeKeyText(text);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, sig_);
    }
    for (const char* bad : {"", "zz", "abc", "not base64 at all!"}) EXPECT_FALSE(engine::DecodeKeyText(bad)) << bad;
}

}  // namespace
