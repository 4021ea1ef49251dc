/*
 * Drives the web request layer against a loopback HTTP server and checks how outcomes are
 * reported: text replies, time-outs, aborts, form posts and downloads to a file. A typical test
 * sends a request, polls until it is done, then reads result, code, error and body. Handlers run
 * on server threads while the test thread polls, so what they record is atomic or guarded by a
 * mutex, and gates hold a reply where a test needs it under way. The last tests need no server and
 * check URL, form, header and reachability rules alone.
 */
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/net/signature.h"
#include "tests/engine/net/loopback_server.h"

#include <sodium.h>

namespace fs = std::filesystem;
using engine::Net;
using engine::WebRequest;
using engine::WebResult;
using testsupport::PollUntil;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Steps through the alphabet by 7: a, h, o, v, c and so on, repeating after 26 bytes. A 16 KiB
// block starts 4 places further in that cycle than the one before it, so a block lost or swapped
// with its neighbour shows in a comparison.
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

class WebRequestTest : public ::testing::Test {
protected:
    // 262144 bytes, or sixteen blocks of 16 KiB. The half, 131072, must fall on a block boundary,
    // or the file handler would never meet it and never pause.
    static constexpr std::size_t kFileSize = 256 * 1024;

    void SetUp() override {
        for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(v);
        // Process id and test name keep tests that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("yuvo_net_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an earlier process with the same id may have left, since the tests count
        // the files in here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);

        auto& s = srv_.server;
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello world", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // Redirects to itself, so only the client's own limit ends it.
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10000, 'x'), "text/plain");
        });
        // A chunked reply states no length up front, so the client can find out that it is too
        // large only while reading.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                // The offset counts the bytes sent so far: ten parts of 1000 bring it to 10000,
                // and the next call ends the reply.
                if (offset >= 10000) {
                    sink.done();
                    return true;
                }
                std::string part(1000, 'y');
                return sink.write(part.data(), part.size());
            });
        });
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            // Set before the wait, so a test can tell that its request has reached the server and
            // is now stuck there.
            held_ = true;
            srv_.teardown.Wait();
            res.set_content("late", "text/plain");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            // Runs on a server thread, while the test reads these fields on its own.
            std::lock_guard<std::mutex> lock(m_);
            formBody_ = req.body;
            contentType_ = req.get_header_value("Content-Type");
            for (auto& [k, v] : req.params) params_[k] = v;
            res.set_content("Success", "text/plain");
        });
        // Sends the first half, then waits for `half_` before the second.
        s.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kFileSize, "application/zip",
                                     [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // Reached after eight blocks of 16 KiB. The wait comes
                                         // before the ninth is written, so the client can get
                                         // exactly half of the file until the gate opens.
                                         if (offset == kFileSize / 2) half_.Wait();
                                         std::size_t n = std::min<std::size_t>(16 * 1024, kFileSize - offset);
                                         return sink.write(file_.data() + offset, n);
                                     });
        });
        srv_.Start();
    }

    // The client's requests end first. The half gate must open before the server stops, because
    // Stop() opens only its own gate and would wait forever to join a thread whose handler still
    // waits on this one. The folder goes last, when nothing uses it any more.
    void TearDown() override {
        Net::Shutdown();
        half_.Open();
        srv_.Stop();
        fs::remove_all(dir_);
    }

    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        return out;
    }

    testsupport::LoopbackServer srv_;
    testsupport::Gate half_;
    std::atomic<bool> held_{false};
    // Must hold kFileSize bytes, since the file handler reads from it up to that offset.
    std::string file_ = Pattern(kFileSize);
    fs::path dir_;
    std::mutex m_;
    std::string formBody_, contentType_;
    std::map<std::string, std::string> params_;
};

TEST_F(WebRequestTest, TextRepliesAreClassifiedByOutcome) {
    struct Case {
        std::string url;
        std::uint64_t cap;
        WebResult result;
        long code;
        std::string error;
        std::string body;
    };
    // The port was free a moment ago and nothing listens on it, so the connection is refused.
    std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/ok";
    // A cap of 0 leaves the default in place. The cap itself is still allowed: 10000 bytes pass
    // under a cap of 10000 but fail under 1000, and that failure keeps the code 200 because the
    // reply's status had already arrived.
    const std::vector<Case> cases = {
        {srv_.Url("/ok"), 0, WebResult::Success, 200, "", "hello world"},
        {srv_.Url("/missing"), 0, WebResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such page"},
        {srv_.Url("/fail"), 0, WebResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error", "boom"},
        {srv_.Url("/redirect"), 0, WebResult::Success, 200, "", "hello world"},
        {srv_.Url("/loop"), 0, WebResult::ProtocolError, 302, "Redirect limit exceeded", ""},
        {refused, 0, WebResult::ConnectionError, 0, "", ""},
        // Over the cap with a known length and while streaming chunks: the body is dropped.
        {srv_.Url("/big"), 1000, WebResult::DataProcessingError, 200, "Response body larger than 1000 bytes", ""},
        {srv_.Url("/big-chunked"), 1000, WebResult::DataProcessingError, 200,
         "Response body larger than 1000 bytes", ""},
        {srv_.Url("/big"), 10000, WebResult::Success, 200, "", std::string(10000, 'x')},
        {"ftp://127.0.0.1/ok", 0, WebResult::ConnectionError, 0, "Unsupported protocol", ""},
        {srv_.Url("/ok\r\nX-Injected: 1"), 0, WebResult::ConnectionError, 0, "Malformed URL", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto req = WebRequest::Get(c.url);
        if (c.cap) req->SetMaxBodyBytes(c.cap);
        // A request that has not been sent looks the same as one under way: not done and
        // InProgress.
        EXPECT_FALSE(req->isDone());
        EXPECT_EQ(req->result(), WebResult::InProgress);
        req->Send();
        ASSERT_TRUE(PollUntil([&] { return req->isDone(); }));
        EXPECT_EQ(req->result(), c.result) << engine::WebResultName(req->result()) << " " << req->error();
        EXPECT_EQ(req->responseCode(), c.code);
        // The wording for a refused connection is left open; there just has to be one.
        if (c.result == WebResult::ConnectionError && c.error.empty())
            EXPECT_FALSE(req->error().empty());
        else
            EXPECT_EQ(req->error(), c.error);
        EXPECT_EQ(req->text(), c.body);
    }
    EXPECT_EQ(Net::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, TotalTimeOutEndsAStalledReply) {
    auto req = WebRequest::Get(srv_.Url("/hold"));
    // Far below the 10 seconds that PollUntil allows, so the request's own limit is what ends the
    // wait.
    req->SetTimeout(0.3);
    req->Send();
    ASSERT_TRUE(PollUntil([&] { return req->isDone(); }));
    EXPECT_EQ(req->result(), WebResult::ConnectionError);
    EXPECT_EQ(req->error(), "Request timeout");
    // The server had the request, so the time ran out on the reply and not on connecting.
    EXPECT_TRUE(held_);
}

TEST_F(WebRequestTest, AbortEndsAtOnceAndAnAbandonedRequestIsAbortedAtThePoll) {
    auto req = WebRequest::Get(srv_.Url("/hold"));
    req->Send();
    // Waits for the handler to start, so that the abort hits a request in flight.
    ASSERT_TRUE(PollUntil([&] { return held_.load(); }));
    // Takes effect without a poll: the checks below follow directly.
    req->Abort();
    EXPECT_TRUE(req->isDone());
    EXPECT_EQ(req->result(), WebResult::ConnectionError);
    EXPECT_EQ(req->error(), "Request aborted");
    EXPECT_EQ(Net::ActiveCount(), 0u);
    req->Abort();  // once done, nothing changes
    EXPECT_EQ(req->error(), "Request aborted");

    auto dropped = WebRequest::Get(srv_.Url("/hold"));
    dropped->Send();
    EXPECT_EQ(Net::ActiveCount(), 1u);
    // The last outside owner lets go. The request is gone from the active count after the next
    // poll.
    dropped.reset();
    Net::Poll();
    EXPECT_EQ(Net::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, PostFormArrivesIntactInOrder) {
    // The values hold the form's own separators, a plus, a percent sign, a line break and UTF-8
    // bytes. Sent unescaped, the password would be cut at its first ampersand and leave just "p".
    const engine::FormFields fields = {
        {"login", "tavrel user"},
        {"password", "p&ss=w0rd; rm -rf $HOME \"q\" +%\xE2\x82\xAC"},
        {"note", "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0\n2"},
    };
    auto req = WebRequest::PostForm(srv_.Url("/form"), fields);
    req->Send();
    ASSERT_TRUE(PollUntil([&] { return req->isDone(); }));
    ASSERT_EQ(req->result(), WebResult::Success) << req->error();
    EXPECT_EQ(req->text(), "Success");
    std::lock_guard<std::mutex> lock(m_);
    EXPECT_EQ(contentType_, "application/x-www-form-urlencoded");
    for (const auto& [k, v] : fields) EXPECT_EQ(params_[k], v) << k;
    // Order is checked in the raw body because the params_ map sorts by key and would put note
    // before password.
    EXPECT_EQ(formBody_.substr(0, 6), "login=");
    EXPECT_LT(formBody_.find("&password="), formBody_.find("&note="));
}

TEST_F(WebRequestTest, StreamedDownloadReportsProgressAndReplacesTheFileOnlyOnSuccess) {
    fs::path target = dir_ / "Tavrel.zip";
    { std::ofstream(target) << "old archive"; }

    auto req = WebRequest::GetToFile(srv_.Url("/file"), target.string());
    req->Send();
    std::vector<float> seen;
    // Stops at exactly 131072 bytes. The closed gate keeps the count from running past that, so
    // testing for equality cannot miss it.
    ASSERT_TRUE(PollUntil([&] {
        seen.push_back(req->downloadProgress());
        return req->downloadedBytes() == kFileSize / 2;
    }));
    EXPECT_FLOAT_EQ(req->downloadProgress(), 0.5f);
    EXPECT_EQ(ReadFile(target), "old archive");  // not touched while under way
    EXPECT_EQ(FilesInDir().size(), 2u);           // the target and one temporary
    half_.Open();
    ASSERT_TRUE(PollUntil([&] {
        seen.push_back(req->downloadProgress());
        return req->isDone();
    }));
    ASSERT_EQ(req->result(), WebResult::Success) << req->error();
    EXPECT_EQ(req->downloadProgress(), 1.0f);
    EXPECT_EQ(req->downloadedBytes(), kFileSize);
    // Progress must never go back, neither while polling nor across the pause.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(req->text(), "");
    // EXPECT_EQ would print both 256 KiB strings on a mismatch.
    EXPECT_TRUE(ReadFile(target) == file_);
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"Tavrel.zip"});
}

TEST_F(WebRequestTest, FailedOrAbortedDownloadLeavesTheOldFileAndNoTemporary) {
    fs::path target = dir_ / "Tavrel.zip";
    { std::ofstream(target) << "old archive"; }
    struct Case {
        std::string path;
        std::uint64_t cap;
        WebResult result;
    };
    // The error pages have bodies of their own, which must not end up in the target. The third
    // case breaks off a good reply at its cap of 100 bytes.
    for (const Case& c : {Case{"/missing", 0, WebResult::ProtocolError}, Case{"/fail", 0, WebResult::ProtocolError},
                          Case{"/big", 100, WebResult::DataProcessingError}}) {
        SCOPED_TRACE(c.path);
        auto req = WebRequest::GetToFile(srv_.Url(c.path), target.string());
        if (c.cap) req->SetMaxBodyBytes(c.cap);
        req->Send();
        ASSERT_TRUE(PollUntil([&] { return req->isDone(); }));
        EXPECT_EQ(req->result(), c.result);
        EXPECT_EQ(ReadFile(target), "old archive");
        EXPECT_EQ(FilesInDir(), std::vector<std::string>{"Tavrel.zip"});
    }

    // The half gate is still shut here, so this download cannot finish before the abort.
    auto req = WebRequest::GetToFile(srv_.Url("/file"), (dir_ / "new.zip").string());
    req->Send();
    ASSERT_TRUE(PollUntil([&] { return req->downloadedBytes() > 0; }));
    req->Abort();
    EXPECT_EQ(req->result(), WebResult::ConnectionError);
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"Tavrel.zip"});

    // The folder for the file does not exist, so the request fails inside Send() and is done
    // without a poll.
    auto noFolder = WebRequest::GetToFile(srv_.Url("/ok"), (dir_ / "absent" / "x.zip").string());
    noFolder->Send();
    EXPECT_TRUE(noFolder->isDone());
    EXPECT_EQ(noFolder->result(), WebResult::DataProcessingError);
}

TEST_F(WebRequestTest, DownloadsAreBoundedInSizeAndTimeByDefault) {
    auto req = WebRequest::GetToFile(srv_.Url("/file"), (dir_ / "a.zip").string());
    EXPECT_GT(req->maxBodyBytes(), 0u);
    EXPECT_GT(req->timeout(), 0.0);
    // An expected size also serves as the cap: with a size of 1000, the 10000 bytes of /big are
    // refused as too large.
    engine::DownloadCheck sized;
    sized.size = 1000;
    EXPECT_EQ(WebRequest::GetToFile(srv_.Url("/file"), (dir_ / "b.zip").string(), sized)->maxBodyBytes(), 1000u);

    auto capped = WebRequest::GetToFile(srv_.Url("/big"), (dir_ / "c.zip").string(), sized);
    capped->Send();
    ASSERT_TRUE(PollUntil([&] { return capped->isDone(); }));
    EXPECT_EQ(capped->result(), WebResult::DataProcessingError);
    // Covers the two requests above as well, which were never sent: making a download request
    // creates no file.
    EXPECT_TRUE(FilesInDir().empty());
}

TEST_F(WebRequestTest, ADownloadReplacesItsTargetOnlyWhenItPassesTheCallersCheck) {
    // No pause is needed here. An opened gate stays open, so the downloads of all cases run
    // straight through.
    half_.Open();
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    using Bytes = std::vector<unsigned char>;
    auto sign = [&](const std::string& data) {
        Bytes sig(crypto_sign_BYTES);
        crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                             sk);
        return sig;
    };
    const Bytes key(pk, pk + sizeof pk);
    // Hashed with the engine's own function, so the cases test the comparison and not the hash
    // itself. The copy is removed again because the cases expect the target to be the only file.
    const std::string digest = [&] {
        fs::path copy = dir_ / "copy";
        std::ofstream(copy, std::ios::binary) << file_;
        std::string d = engine::FileSha256Hex(copy.string()).value();
        fs::remove(copy);
        return d;
    }();
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string wrongDigest = digest;
    // Changes one digit to another valid one, so the digest keeps its length and form and can fail
    // only on its value.
    wrongDigest[0] = wrongDigest[0] == '0' ? '1' : '0';

    struct Case {
        const char* what;
        engine::DownloadCheck check;
        bool replaces;
        std::string error;
    };
    // The check's fields are size, digest, signature and key; one left empty asks for nothing,
    // except that a key demands a signature. With a size of kFileSize + 1 the body stays under the
    // cap, so the missing byte is noticed only once the download ends.
    const std::vector<Case> cases = {
        {"nothing asked", {}, true, ""},
        {"right size", {kFileSize, "", {}, {}}, true, ""},
        {"short of the size", {kFileSize + 1, "", {}, {}}, false,
         "Download has " + std::to_string(kFileSize) + " bytes, " + std::to_string(kFileSize + 1) + " expected"},
        {"right digest", {std::nullopt, digest, {}, {}}, true, ""},
        {"right digest in capitals", {std::nullopt, upper, {}, {}}, true, ""},
        {"wrong digest", {std::nullopt, wrongDigest, {}, {}}, false, "Download does not match its SHA-256"},
        {"good signature", {std::nullopt, "", sign(file_), key}, true, ""},
        {"signature of other bytes", {std::nullopt, "", sign("other"), key}, false,
         "Download signature refused: Signature does not match"},
        {"key without signature", {std::nullopt, "", {}, key}, false, "Download signature refused: Signature missing"},
        {"all three, one wrong", {kFileSize, digest, sign("other"), key}, false,
         "Download signature refused: Signature does not match"},
    };
    fs::path target = dir_ / "Tavrel.zip";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(target) << "old archive"; }
        auto req = WebRequest::GetToFile(srv_.Url("/file"), target.string(), c.check);
        req->Send();
        ASSERT_TRUE(PollUntil([&] { return req->isDone(); }));
        // A failed check counts as a data error although the HTTP reply itself was a success.
        EXPECT_EQ(req->result(), c.replaces ? WebResult::Success : WebResult::DataProcessingError);
        EXPECT_EQ(req->error(), c.error);
        if (c.replaces)
            EXPECT_TRUE(ReadFile(target) == file_);
        else
            EXPECT_EQ(ReadFile(target), "old archive");
        EXPECT_EQ(FilesInDir(), std::vector<std::string>{"Tavrel.zip"});  // no temporary left behind
    }
}

TEST_F(WebRequestTest, ARequestThatFollowsNoRedirectFailsOnARedirectReply) {
    auto req = WebRequest::Get(srv_.Url("/redirect"));
    // With 0 the first redirect reply is the final one. Its error text differs from that of a
    // request which followed redirects and ran out of them.
    req->SetMaxRedirects(0);
    req->Send();
    ASSERT_TRUE(PollUntil([&] { return req->isDone(); }));
    EXPECT_EQ(req->result(), WebResult::ProtocolError);
    EXPECT_EQ(req->responseCode(), 302);
    EXPECT_EQ(req->error(), "Redirect not followed (HTTP 302)");
}

TEST(SecureUrl, OnlyHttpsOrThisMachinesLoopbackCountAndForHttpsOnlyHttps) {
    struct Case {
        const char* url;
        bool secure, https;
    } cases[] = {
        {"https://game-data.example/data.txt", true, true},
        {"HTTPS://game-data.example/", true, true},
        {"http://game-data.example/data.txt", false, false},
        {"http://127.0.0.1:8080/data", true, false},
        {"http://127.1.2.3/", true, false},
        {"http://localhost:9/x", true, false},
        {"http://[::1]:9/x", true, false},
        {"http://127.0.0.1.evil.example/", false, false},
        {"http://127.0.0.1@evil.example/", false, false},
        {"http://evil.example/?to=127.0.0.1", false, false},
        {"http://127.0.0.256/", false, false},
        {"http://localhost.evil.example/", false, false},
        {"http://[::1].evil/", false, false},
        {"https://", false, false},
        {"ftp://127.0.0.1/", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::IsSecureUrl(c.url), c.secure) << c.url;
        EXPECT_EQ(engine::IsHttpsUrl(c.url), c.https) << c.url;
    }
}

TEST(WebForm, EscapesEverythingButUnreservedCharacters) {
    // A space becomes %20 and not a plus, and an empty value keeps its equals sign.
    EXPECT_EQ(engine::EncodeForm({{"a b", "x&y=z"}, {"k", "-._~AZaz09"}, {"e", ""}}),
              "a%20b=x%26y%3Dz&k=-._~AZaz09&e=");
    // Escaping works on bytes: the one Cyrillic letter is two bytes in UTF-8 and gives two
    // escapes.
    EXPECT_EQ(engine::EscapeUrlComponent("\xD0\xB0+/"), "%D0%B0%2B%2F");
}

TEST(WebRequestHeaders, LineBreaksAreRefused) {
    auto req = WebRequest::Get("http://127.0.0.1/");
    EXPECT_TRUE(req->SetRequestHeader("X-App-Key", "abc"));
    // A line break would end this header and let the rest of the value pass as another one. In a
    // name, a colon would end the name early.
    EXPECT_FALSE(req->SetRequestHeader("X-App-Key", "abc\r\nX-Evil: 1"));
    EXPECT_FALSE(req->SetRequestHeader("X-Bad\n", "1"));
    EXPECT_FALSE(req->SetRequestHeader("X:Y", "1"));
}

TEST(Reachability, OverrideWinsUntilCleared) {
    // Both values are tried, so at least one of them differs from what the machine would report by
    // itself.
    Net::SetReachabilityOverride(engine::NetworkReachability::None);
    EXPECT_EQ(Net::Reachability(), engine::NetworkReachability::None);
    Net::SetReachabilityOverride(engine::NetworkReachability::Some);
    EXPECT_EQ(Net::Reachability(), engine::NetworkReachability::Some);
    // The override is shared by the whole process and would otherwise reach the tests that run
    // after this one.
    Net::ClearReachabilityOverride();
}

}  // namespace
