#pragma once
// The hand-over from a second start to the game already running on the same data
// folder: the running game listens on the Unix socket "tavrenne.sock" in the folder;
// a second start that finds the folder's lock held connects, sends its request as
// one line of JSON and exits once the running game has answered "ok". The game
// receives the request on its loop thread: it brings its window to the front and,
// for a start from a notification, takes it as the notice "opened from a
// notification", as a device does with an application that is already open.
//
// Only the holder of the folder's InstanceLock opens the channel, so a socket file
// left by a killed game is removed and made anew without asking anyone. A request
// is taken only from a process of the same user, and only one short line of it.

#include "platform/EventLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tav {

struct InstanceRequest {
    std::optional<int> fromNotification; // the start was a click on this notification

    std::string toLine() const;
    // Nothing when the line is not a request.
    static std::optional<InstanceRequest> fromLine(const std::string& line);
};

class InstanceChannel {
public:
    static constexpr const char* kFileName = "tavrenne.sock";
    static constexpr std::size_t kMaxRequestBytes = 4096;
    using Handler = std::function<void(const InstanceRequest&)>;

    // Listens on the folder's socket. Call only while holding the folder's lock.
    // Requests wait in the socket's queue until start(). Nothing (and error set)
    // when the socket cannot be made.
    static std::unique_ptr<InstanceChannel> open(const std::string& dataDir, std::string& error);

    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Takes requests from now on: each one reaches handler on the loop's thread.
    void start(EventLoop& loop, Handler handler);
    // Stops taking requests and removes the socket file; the loop may end after it.
    void stop();

    // A second start: hands request to the game holding dataDir. The holder may
    // still be starting, so a missing or refusing socket is tried again for up to
    // waitMs. True once the running game has taken the request; else error says why.
    static bool handOver(const std::string& dataDir, const InstanceRequest& request, int waitMs,
                         std::string& error);

private:
    InstanceChannel(int listenFd, int wakeRead, int wakeWrite, std::string path);
    void serve();
    void serveOne(int client);

    int listenFd_;
    int wakeRead_;
    int wakeWrite_;
    std::string path_;
    EventLoop* loop_ = nullptr;
    Handler handler_;
    std::thread thread_;
};

} // namespace tav
