#pragma once
// File handling shared by the tools (scenario driver, soak, kill test, simulator):
// a working folder is emptied only when the tool made it, and an output file is
// written whole beside its target and renamed over it only when the target is a
// plain file or absent, so that a device, a FIFO, a folder or a symlink given as
// the output is never replaced and a full disk is an error, never a cut file.
//
// Header-only so that each tool takes it without another library to link.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace tav::tools {

// The file a tool leaves in a folder it made, so that a later run may empty it.
inline constexpr const char* kOwnFolderMarker = ".tavrenne-tool-folder";

namespace detail {

inline std::string errnoText() {
    return std::strerror(errno);
}

// The folder as the system sees it (symlinks and "." resolved), or the path as given.
inline std::filesystem::path resolved(const std::filesystem::path& p) {
    std::error_code ec;
    auto r = std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
    return ec ? p : r;
}

} // namespace detail

// Makes dir ready as the tool's own working folder: refuses an empty path, the
// root, the current folder and the home folder; takes a folder that is absent
// (made) or empty, or one that carries kOwnFolderMarker from an earlier run
// (emptied, the marker kept). Anything else is refused. Returns an error text,
// empty when the folder is ready.
inline std::string prepareOwnFolder(const std::filesystem::path& dir, std::string_view tool) {
    namespace fs = std::filesystem;
    const std::string shown = "\"" + dir.string() + "\"";
    if (dir.empty()) return std::string(tool) + ": the folder must not be an empty path";
    const fs::path where = detail::resolved(dir);
    std::error_code ec;
    const fs::path here = detail::resolved(fs::current_path(ec));
    const char* home = std::getenv("HOME");
    if (where == where.root_path()) return std::string(tool) + ": refusing to use the root folder " + shown;
    if (!ec && where == here) return std::string(tool) + ": refusing to use the current folder " + shown;
    if (home && *home && where == detail::resolved(home))
        return std::string(tool) + ": refusing to use the home folder " + shown;

    const fs::file_status st = fs::symlink_status(dir, ec);
    if (st.type() == fs::file_type::not_found) {
        fs::create_directories(dir, ec);
        if (ec) return std::string(tool) + ": cannot make " + shown + ": " + ec.message();
    } else if (!fs::is_directory(fs::status(dir, ec))) {
        return std::string(tool) + ": " + shown + " is not a folder";
    } else if (!fs::is_empty(dir, ec)) {
        if (ec) return std::string(tool) + ": cannot read " + shown + ": " + ec.message();
        if (!fs::is_regular_file(fs::symlink_status(dir / kOwnFolderMarker, ec)))
            return std::string(tool) + ": " + shown +
                   " is not empty and was not made by a Tavrenne tool (no " + kOwnFolderMarker +
                   " in it); empty it or choose another folder";
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().filename() == kOwnFolderMarker) continue;
            fs::remove_all(entry.path(), ec); // a symlink inside is removed, never followed
            if (ec) return std::string(tool) + ": cannot empty " + shown + ": " + ec.message();
        }
        if (ec) return std::string(tool) + ": cannot empty " + shown + ": " + ec.message();
    }
    std::ofstream marker(dir / kOwnFolderMarker, std::ios::trunc);
    marker << "A working folder of a Tavrenne tool; the tool empties it at its next run.\n";
    marker.close();
    if (!marker) return std::string(tool) + ": cannot mark " + shown;
    return {};
}

// Why a finished temporary file may not be renamed over target: empty when target
// is absent or a regular file.
inline std::string unsafeTarget(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return "cannot check " + target + ": " + detail::errnoText();
    }
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) return target + " is a symbolic link, not replaced";
    if (S_ISDIR(st.st_mode)) return target + " is a folder, not replaced";
    return target + " is not a regular file (a device, FIFO or socket), not replaced";
}

// A fresh temporary name beside target (same folder, so the rename stays on one
// file system).
inline std::string temporaryBeside(const std::string& target) {
    return target + ".tmp-" + std::to_string(::getpid());
}

// Flushes the file at path to the disk; false with an error text when that fails.
inline bool syncFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + path + ": " + detail::errnoText();
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        error = "cannot write " + path + ": " + detail::errnoText();
        ok = false;
    }
    return ok;
}

// Renames the finished file tmp over target when that is safe; removes tmp when not.
inline bool commitTemporary(const std::string& tmp, const std::string& target, std::string& error) {
    error = unsafeTarget(target);
    if (error.empty() && ::rename(tmp.c_str(), target.c_str()) != 0)
        error = "cannot write " + target + ": " + detail::errnoText();
    if (!error.empty()) ::unlink(tmp.c_str());
    return error.empty();
}

// Writes content whole to path: into a new temporary file beside it (written,
// flushed to the disk and closed, each step checked), then renamed over path when
// path is absent or a regular file. False with an error text otherwise; the
// target is then as it was.
inline bool writeFileWhole(const std::string& path, std::string_view content, std::string& error) {
    error = unsafeTarget(path);
    if (!error.empty()) return false;
    const std::string tmp = temporaryBeside(path);
    ::unlink(tmp.c_str()); // a leftover of a killed run with the same process id
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + detail::errnoText();
        return false;
    }
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error =
                "cannot write " + tmp + ": " + (n < 0 ? detail::errnoText() : std::string("nothing written"));
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (error.empty() && ::fsync(fd) != 0) error = "cannot write " + tmp + ": " + detail::errnoText();
    if (::close(fd) != 0 && error.empty()) error = "cannot write " + tmp + ": " + detail::errnoText();
    if (!error.empty()) {
        ::unlink(tmp.c_str());
        return false;
    }
    return commitTemporary(tmp, path, error);
}

} // namespace tav::tools
