// HTTPS against a loopback server whose certificate nobody trusts: the
// request must be refused before anything is sent.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "engine/net/web_request.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/scratch_dir.h"

using engine::WebRequest;
using engine::WebResult;

namespace {

// A self-signed certificate for 127.0.0.1, valid until 2126.
const char* kCert = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIUb1LI8WIDgMSiRi9eMht2q+LHWJ0wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyNjA2MjcyNFoYDzIxMjYxMjAy
MDYyNzI0WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARoecvTrYVxumA2VXt6PpPqG03OFawgrJhTrHPjLLgeGh9gnUm/E3cB
ReuZYqfc0h5ydoAwR6wWR5td4BVwgc5/o2QwYjAdBgNVHQ4EFgQUT59nsXsXy802
+jh4cGJswoUG56UwHwYDVR0jBBgwFoAUT59nsXsXy802+jh4cGJswoUG56UwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC
IE4NNtbQuQMjKemY1XIH4BiZio9DEiwliUZbI14dlOrYAiBU1QdTjPDaf42D00tQ
MUhu5SAfjskFNlk68WGvdc1rOA==
-----END CERTIFICATE-----
)";
const char* kKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgtkYlc3GLDcs/PL4N
7jAmPKHeEwJMXGsMR4OpZe0aM/ahRANCAARoecvTrYVxumA2VXt6PpPqG03OFawg
rJhTrHPjLLgeGh9gnUm/E3cBReuZYqfc0h5ydoAwR6wWR5td4BVwgc5/
-----END PRIVATE KEY-----
)";

TEST(Tls, AnUntrustedCertificateIsRefusedBeforeAnythingIsSent) {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(v);
    testing_support::ScratchDir dir;
    std::ofstream(dir / "cert.pem") << kCert;
    std::ofstream(dir / "key.pem") << kKey;
    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    std::atomic<int> served{0};
    server.Get("/ok", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("secret", "text/plain");
    });
    server.Post("/login", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("token", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    std::string base = "https://127.0.0.1:" + std::to_string(port);

    std::vector<std::shared_ptr<WebRequest>> requests = {
        WebRequest::Get(base + "/ok"),
        WebRequest::PostForm(base + "/login", {{"login", "maker"}, {"password", "tavrel"}}),
        WebRequest::GetToFile(base + "/ok", (dir / "update.zip").string()),
    };
    for (auto& r : requests) {
        r->Send();
        ASSERT_TRUE(testsupport::PollUntil([&] { return r->isDone(); }));
        EXPECT_EQ(r->result(), WebResult::ConnectionError) << r->url();
        EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
        EXPECT_TRUE(r->text().empty());
    }
    EXPECT_EQ(served, 0);  // the form with the password never left
    EXPECT_FALSE(std::filesystem::exists(dir / "update.zip"));
    server.stop();
    t.join();
}

}  // namespace
