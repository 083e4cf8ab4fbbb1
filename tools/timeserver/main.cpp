// tavrenne-timeserver: answers GET / with the current Unix time in whole
// seconds as decimal text and a line end.

#include <CLI/CLI.hpp>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

namespace {
httplib::Server* g_server = nullptr;
void onSignal(int) {
    if (g_server) g_server->stop();
}
} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tavrenne time server: answers GET / with the Unix time in seconds", "tavrenne-timeserver"};
    app.set_version_flag("--version", std::string("tavrenne-timeserver ") + TAVRENNE_VERSION);
    std::string host = "127.0.0.1";
    int port = 18734;
    long long offset = 0;
    app.add_option("--host", host, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "Port to listen on")->capture_default_str()->check(CLI::Range(1, 65535));
    app.add_option("--offset", offset, "Fixed offset in seconds added to the time served")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    httplib::Server server;
    g_server = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    server.Get("/", [offset](const httplib::Request&, httplib::Response& res) {
        long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        res.set_content(std::to_string(now + offset) + "\n", "text/plain");
    });
    std::printf("tavrenne-timeserver listening on http://%s:%d/ (offset %lld s)\n", host.c_str(), port, offset);
    std::fflush(stdout);
    if (!server.listen(host.c_str(), port)) {
        std::fprintf(stderr, "tavrenne-timeserver: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    return 0;
}
