/*
 * Moves an oversized file aside, opens the log for appending, then writes each line under a mutex
 * so that lines from different threads do not mix.
 */
#include "platform/sdl/FileLogSink.h"

#include <filesystem>
#include <system_error>

namespace tav {

FileLogSink::FileLogSink(const std::string& path, bool echoToStderr, std::uintmax_t rotateBytes)
    : path_(path), echo_(echoToStderr) {
    if (path.empty()) return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file sets ec and skips this; a file of exactly rotateBytes stays.
    if (!ec && size > rotateBytes) std::filesystem::rename(path, path + ".old", ec);
    file_ = std::fopen(path.c_str(), "a");
}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::write(std::string_view line) {
    std::lock_guard lock(mutex_);
    // A string_view need not end in a null, so the length is passed along.
    const int n = static_cast<int>(line.size());
    if (echo_) std::fprintf(stderr, "%.*s\n", n, line.data());
    if (file_) {
        std::fprintf(file_, "%.*s\n", n, line.data());
        std::fflush(file_);
    }
}

} // namespace tav
