// The stand-in account server as a program, for automation runs:
//   account_server --cert C --key K --accounts A [--port N] [--port-file F]
//                  [--stall] [--refuse STATUS]
// Serves HTTPS on 127.0.0.1 until SIGINT or SIGTERM; with --port-file the
// chosen port is written there once it listens.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tools/account_server/account_server.h"

namespace {
// volatile sig_atomic_t is a type that a signal handler may write portably; the handler just sets
// it and the loop in main polls it.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int Usage() {
    std::fprintf(stderr,
                 "usage: account_server --cert FILE --key FILE --accounts FILE [--port N] [--port-file FILE] "
                 "[--stall] [--refuse STATUS]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string cert, key, accounts, portFile;
    int port = 0, refuse = 0;
    bool stall = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument as the value and moves i past it. At the end of the list it
        // gives false, so the option matches nothing and falls through to Usage().
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--cert" && next(cert)) continue;
        if (a == "--key" && next(key)) continue;
        if (a == "--accounts" && next(accounts)) continue;
        if (a == "--port-file" && next(portFile)) continue;
        if (a == "--port" && next(v)) {
            // Text that is not a number gives 0, which asks for any free port.
            port = std::atoi(v.c_str());
            continue;
        }
        if (a == "--refuse" && next(v)) {
            refuse = std::atoi(v.c_str());
            continue;
        }
        if (a == "--stall") {
            stall = true;
            continue;
        }
        return Usage();
    }
    if (cert.empty() || key.empty() || accounts.empty()) return Usage();
    try {
        accountserver::AccountServer server(cert, key, accountserver::ReadAccounts(accounts));
        // Both switches are set before Start(), so even the first request meets them.
        if (stall) server.Stall();
        if (refuse) server.Refuse(refuse);
        if (!server.Start(port)) {
            std::fprintf(stderr, "account_server: cannot serve on 127.0.0.1:%d\n", port);
            return 1;
        }
        // The port is written to a temporary name and then renamed, so a script waiting for the
        // file does not read it half written. The unnamed stream is closed at the end of its
        // statement, before the rename.
        if (!portFile.empty()) {
            const std::string tmp = portFile + ".tmp";
            std::ofstream(tmp) << server.port() << "\n";
            std::rename(tmp.c_str(), portFile.c_str());
        }
        std::printf("account_server listening on %s\n", server.Url("").c_str());
        // Output to a pipe is buffered in blocks; without the flush a waiting parent would not see
        // the line while the server runs.
        std::fflush(stdout);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        while (!gStop) ::usleep(50 * 1000);
        server.Stop();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "account_server: %s\n", ex.what());
        return 1;
    }
    return 0;
}
