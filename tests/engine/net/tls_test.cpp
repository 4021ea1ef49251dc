// HTTPS against a loopback server whose certificate nobody trusts: the
// request must be refused before anything is sent.

#include <gtest/gtest.h>

#include <atomic>

#include "engine/net/web_request.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/scratch_dir.h"

using engine::WebRequest;
using engine::WebResult;

namespace {

TEST(Tls, AnUntrustedCertificateIsRefusedBeforeAnythingIsSent) {
    // A proxy named in the environment could take the connection away from the loopback server,
    // and the request would then fail for a reason other than the certificate.
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(v);
    ::unsetenv("YUVO_CA_FILE");
    engine::WebRequest::SetCaFile("");
    testing_support::ScratchDir dir;
    // A self-signed certificate for 127.0.0.1, made in the build tree.
    httplib::SSLServer server(ACCOUNT_SERVER_CERT, ACCOUNT_SERVER_KEY);
    // Without a usable certificate and key the server would not start, and the wait for it to run
    // below has no time limit.
    ASSERT_TRUE(server.is_valid());
    // Counted on the server's threads and read on the test thread, hence atomic.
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

    // A plain read, a form with a password and a download to a file must all be stopped by the
    // same certificate check.
    std::vector<std::shared_ptr<WebRequest>> requests = {
        WebRequest::Get(base + "/ok"),
        WebRequest::PostForm(base + "/login", {{"login", "maker"}, {"password", "tavrel"}}),
        WebRequest::GetToFile(base + "/ok", (dir / "update.zip").string()),
    };
    for (auto& r : requests) {
        r->Send();
        ASSERT_TRUE(testsupport::PollUntil([&] { return r->isDone(); }));
        EXPECT_EQ(r->result(), WebResult::ConnectionError) << r->url();
        // ConnectionError also covers a refused port, so the text has to name the certificate.
        EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
        EXPECT_TRUE(r->text().empty());
    }
    EXPECT_EQ(served, 0);  // the form with the password never left
    EXPECT_FALSE(std::filesystem::exists(dir / "update.zip"));
    // The listening thread returns only after the stop, so the join must come second.
    server.stop();
    t.join();
}

}  // namespace
