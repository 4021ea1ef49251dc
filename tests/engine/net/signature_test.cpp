/*
 * Signs a temporary file with a fresh libsodium key pair and checks that verification accepts
 * exactly those bytes, and otherwise gives a reason and deletes the file. The fixture makes key,
 * file and signature anew for every test, so a failing case needs to spoil just one input. The
 * last test turns the same signature into text and expects the key decoder to give its bytes back.
 */
#include "engine/net/signature.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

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
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the verifier opens it.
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
    // One bit changes but the length stays right, so the refusal must come from the signature
    // check and not from the size check.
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
        // The case before has deleted the file, so it must be written again.
        Write(c.content);
        auto r = engine::VerifyFileSignature(file_.string(), c.sig, c.key);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(fs::exists(file_));
    }
    // The last case left no file at this path, which makes it the input for the missing-file
    // error.
    auto missing = engine::VerifyFileSignature(file_.string(), sig_, Key());
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("File not found"), std::string::npos);
}

TEST_F(SignatureTest, KeyTextsDecodeFromHexAndBase64) {
    char hex[crypto_sign_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, sig_.data(), sig_.size());
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, sig_.data(), sig_.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string upper = hex;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

    // Hex digits are base64 characters too: read as base64, the 128 digits would give 96 bytes.
    // Getting the 64 signature bytes back shows that hex is preferred.
    for (const std::string& text : {std::string(hex), upper, std::string(b64), "  " + std::string(b64) + "\n"}) {
        SCOPED_TRACE(text);
        auto bytes = engine::DecodeKeyText(text);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, sig_);
    }
    for (const char* bad : {"", "zz", "abc", "not base64 at all!"}) EXPECT_FALSE(engine::DecodeKeyText(bad)) << bad;
}

}  // namespace
