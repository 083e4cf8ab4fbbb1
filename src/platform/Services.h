#pragma once
// The platform services the game reaches. One set is installed per run by the
// program's entry point (the window front end, the headless driver or a test);
// game code reaches them through services() and never through SDL, curl or the
// system clock directly.

#include <string>

namespace tav {

class EventLoop;
class WallClock;
class UniformSource;
class LogSink;
class HttpClient;
class AudioService;
class NotificationService;
class ScreenService;
class StorageService;

struct Services {
    EventLoop* loop = nullptr;
    WallClock* wallClock = nullptr;
    UniformSource* random = nullptr; // the direct generator
    LogSink* log = nullptr;          // the debug log
    HttpClient* http = nullptr;
    AudioService* audio = nullptr;
    NotificationService* notifications = nullptr;
    ScreenService* screen = nullptr;
    StorageService* storage = nullptr; // the storage folder's keeper, where it needs one
    std::string storageDir;            // the private storage folder (holds properties.db)
    std::string timeServerUrl;         // the time server's address
    std::string artDir;                // the art library folder
    // The earliest time server answer taken as true (Unix seconds); earlier ones
    // are failures. The programs set kEarliestServerTime; 0 takes any count.
    long long earliestServerTime = 0;
};

// The installed services. Fails loudly (aborts) when none are installed.
Services& services();
bool hasServices();
void installServices(Services* s);
// Writes a line to the installed services' log; nothing while none (or no log) is installed.
void writeLogLine(const std::string& line);

// 2020-01-01 00:00:00 UTC: no true server time is earlier.
inline constexpr long long kEarliestServerTime = 1577836800;

// Default time server address: the loopback port tavrenne-timeserver listens on.
inline constexpr int kDefaultTimeServerPort = 18734;
inline constexpr const char* kDefaultTimeServerUrl = "http://127.0.0.1:18734/";

} // namespace tav
