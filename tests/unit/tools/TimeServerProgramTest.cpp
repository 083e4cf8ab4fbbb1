// tavrenne-timeserver as a program, against peers that misbehave: idle
// connections, a request announcing a huge body, headers without end, bad
// options and a port that is taken. All on loopback.
#include "TimeServerUnderTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace timeserver_test;

// The client sockets give up after 10 seconds while the server holds an idle request for 30, so a
// server that served its peers one after another would make exchange report a time-out here
// instead of an answer.
TEST(TimeServerProgram, AnswersWhileManyIdleConnectionsAreHeldOpen) {
    Program server({"--port", "0", "--request-timeout-ms", "30000"});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.out << server.err;
    std::vector<int> idle;
    // A failed connect leaves -1 in the list, and the count at the end takes it as closed, so the
    // test fails unless all forty connections were made.
    for (int i = 0; i < 40; ++i) idle.push_back(connectTo(port));
    for (int round = 0; round < 3; ++round) {
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        bool timedOut = false;
        // exchange reads until the server closes, and the request does not ask for that, so the
        // close has to be the server's own choice.
        const std::string got = exchange(fd, "GET / HTTP/1.1\r\nHost: t\r\n\r\n", timedOut);
        ::close(fd);
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(got.rfind("HTTP/1.1 200", 0), 0u) << got;
        EXPECT_NE(got.find("Connection: close"), std::string::npos) << "keep-alive is off: " << got;
    }
    // Answered while every idle peer still holds its connection: none was waited out.
    int closed = 0;
    for (int fd : idle) {
        closed += fd < 0 || closedByServer(fd);
        ::close(fd);
    }
    EXPECT_EQ(closed, 0);
}

TEST(TimeServerProgram, RequestsAreBoundedInSize) {
    Program server({"--port", "0"});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.out << server.err;
    // Only 64 KiB follow the announced 1000000000 bytes, so a server that waited for the whole
    // body would never answer.
    const std::string endless(64 * 1024, 'a');
    struct Case {
        const char* what;
        std::string request;
        const char* status; // the answer's start, empty: closed without one
    } cases[] = {
        {"a GET announcing a huge body",
         "GET / HTTP/1.1\r\nHost: t\r\nContent-Length: 1000000000\r\n\r\n" + endless, "HTTP/1.1 413"},
        {"a chunked GET", "GET / HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" + endless,
         "HTTP/1.1 413"},
        {"headers without end",
         "GET / HTTP/1.1\r\nHost: t\r\n" +
             [&] {
                 // Each line is 7 + 1000 + 2 = 1009 bytes, so the loop stops after 260 lines at
                 // 262340 bytes. No blank line follows, so the header block stays open.
                 std::string h;
                 while (h.size() < 256 * 1024) h += "X-Pad: " + endless.substr(0, 1000) + "\r\n";
                 return h;
             }(),
         ""},
        {"a plain GET after them", "GET / HTTP/1.1\r\nHost: t\r\n\r\n", "HTTP/1.1 200"},
    };
    // The order matters: the plain GET comes last and shows that the same process still answers
    // after the oversized requests.
    for (const Case& c : cases) {
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0);
        bool timedOut = false;
        const std::string got = exchange(fd, c.request, timedOut);
        ::close(fd);
        EXPECT_FALSE(timedOut) << c.what << ": the server went on reading";
        EXPECT_EQ(got.rfind(c.status, 0), 0u) << c.what << ": " << got.substr(0, 200);
    }
}

TEST(TimeServerProgram, BadOffsetsAndATakenPortAreRefusedBeforeListening) {
    // The first two are the ends of the signed 64-bit range and 4000000000 is beyond signed 32
    // bits, but -2000000000 fits both, so a check of the integer type alone would let it through.
    for (const char* offset : {"9223372036854775807", "-9223372036854775808", "4000000000", "-2000000000"}) {
        Program p({"--port", "0", "--offset", offset});
        // wait has to come before the checks on out and err, because it is what collects the
        // output from the pipes.
        EXPECT_NE(p.wait(), 0) << offset;
        EXPECT_EQ(p.out.find("listening"), std::string::npos) << offset << p.out;
        EXPECT_NE(p.err.find("--offset"), std::string::npos) << offset << p.err;
    }

    // A port someone else listens on.
    const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so bind picks a free one and getsockname reads it back; no fixed number
    // can clash with another process.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    socklen_t len = sizeof a;
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&a), &len);
    // The taken socket is close-on-exec, so the program does not inherit it and meets the port as
    // a stranger would.
    Program p({"--port", std::to_string(ntohs(a.sin_port))});
    EXPECT_EQ(p.wait(), 1);
    EXPECT_EQ(p.out.find("listening"), std::string::npos) << p.out;
    EXPECT_NE(p.err.find("cannot listen"), std::string::npos) << p.err;
    ::close(taken);
}
