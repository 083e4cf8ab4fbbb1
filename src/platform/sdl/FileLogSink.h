#pragma once
// The game program's debug log: every line goes to stderr and to a log file
// (appended, written through at once). A file grown past the size limit is
// moved aside to "<name>.old" when the sink opens it, so the log never grows
// without bound. Lines may come from any thread.

#include "platform/LogSink.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace tav {

class FileLogSink final : public LogSink {
public:
    // An empty path, or one that cannot be opened, logs to stderr alone.
    explicit FileLogSink(const std::string& path, bool echoToStderr = true,
                         std::uintmax_t rotateBytes = 4 * 1024 * 1024);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    void write(std::string_view line) override;
    bool fileOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::string path_;
    bool echo_;
};

} // namespace tav
