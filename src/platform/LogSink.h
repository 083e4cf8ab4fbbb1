#pragma once
// Where debug log lines go.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
};

class StderrLogSink final : public LogSink {
public:
    void write(std::string_view line) override;
};

// Keeps every line, for tests and the scenario driver; optionally echoes to stderr.
class MemoryLogSink final : public LogSink {
public:
    explicit MemoryLogSink(bool echo = false) : echo_(echo) {}
    void write(std::string_view line) override;
    std::vector<std::string> lines() const;
    void clear();
    bool contains(std::string_view fragment) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool echo_;
};

} // namespace tav
