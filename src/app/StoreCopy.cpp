/*
 * Turns named values into one checksummed run of bytes and back, and reads or replaces the file
 * that holds it. encode() puts the body's length and checksum in a header line ahead of the body.
 * decode() tests both before it parses the body, and stops at the first mismatch with the reason
 * in why. readFile() hands what it read to decode(), while writeFileAtomically() writes the bytes
 * it is given without encoding or checking them.
 */
#include "app/StoreCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace tav {

namespace {

constexpr std::string_view kMagic = "tavrenne-store-copy 1 ";

// Fills the digits from the last to the first and keeps leading zeros, so 0x2f becomes
// 000000000000002f. decode() relies on this fixed length of 16.
std::string hex64(std::uint64_t v) {
    char buf[17];
    for (int i = 15; i >= 0; --i) {
        buf[i] = "0123456789abcdef"[v & 0xf];
        v >>= 4;
    }
    buf[16] = 0;
    return buf;
}

// Reads a decimal number ending at the separator sep; advances at past it.
template <typename T> bool number(const std::string& s, std::size_t& at, char sep, T& out) {
    const std::size_t end = s.find(sep, at);
    if (end == std::string::npos || end == at) return false;
    const char* first = s.data() + at;
    const char* last = s.data() + end;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // from_chars stops at the first character that does not fit, so "12x" would pass as 12 without
    // the test of ptr. A number too large for T is refused through ec. On failure at stays where
    // it was.
    if (ec != std::errc() || ptr != last) return false;
    at = end + 1;
    return true;
}

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than asked, so the next call goes on from done; a call
        // interrupted by a signal is repeated.
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

std::string utcText(std::int64_t unixMs, const char* format) {
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm tm{};
    if (!::gmtime_r(&seconds, &tm)) return "?";
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

} // namespace

std::uint64_t StoreCopy::checksum(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        // The exclusive-or comes before the multiplication, as FNV-1a requires. Swapping the two
        // would make copies already on disk fail their check.
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string StoreCopy::encode() const {
    std::string body = "saved " + std::to_string(savedMs) + "\n";
    for (const auto& [name, value] : values) {
        // The lengths count bytes, and the name and value follow with nothing between them: the
        // name "a" with the value "xy" gives "1 2", a line break, "axy" and a line break.
        body += std::to_string(name.size()) + " " + std::to_string(value.size()) + "\n";
        body += name;
        body += value;
        body += "\n";
    }
    return std::string(kMagic) + std::to_string(body.size()) + " " + hex64(checksum(body)) + "\n" + body;
}

std::optional<StoreCopy> StoreCopy::decode(const std::string& bytes, std::string& why) {
    if (bytes.compare(0, kMagic.size(), kMagic) != 0) {
        why = "not a copy of the store";
        return std::nullopt;
    }
    std::size_t at = kMagic.size();
    std::size_t length = 0;
    if (!number(bytes, at, ' ', length)) {
        why = "damaged header";
        return std::nullopt;
    }
    const std::size_t headerEnd = bytes.find('\n', at);
    // number() left at just after the space, so the checksum must fill the rest of the header line
    // exactly.
    if (headerEnd == std::string::npos || headerEnd - at != 16) {
        why = "damaged header";
        return std::nullopt;
    }
    const std::string sum = bytes.substr(at, 16);
    const std::string body = bytes.substr(headerEnd + 1);
    if (body.size() != length) {
        why = "cut or grown (" + std::to_string(body.size()) + " bytes instead of " + std::to_string(length) +
              ")";
        return std::nullopt;
    }
    if (hex64(checksum(body)) != sum) {
        why = "checksum does not match";
        return std::nullopt;
    }
    StoreCopy copy;
    std::size_t p = 0;
    if (body.compare(0, 6, "saved ") != 0) {
        why = "damaged body";
        return std::nullopt;
    }
    p = 6;
    if (!number(body, p, '\n', copy.savedMs)) {
        why = "damaged body";
        return std::nullopt;
    }
    while (p < body.size()) {
        std::size_t nameLen = 0, valueLen = 0;
        if (!number(body, p, ' ', nameLen) || !number(body, p, '\n', valueLen) ||
            nameLen + valueLen + 1 > body.size() - p || body[p + nameLen + valueLen] != '\n') {
            why = "damaged body";
            return std::nullopt;
        }
        // If a name occurs twice, the later value replaces the earlier one.
        copy.values[body.substr(p, nameLen)] = body.substr(p + nameLen, valueLen);
        p += nameLen + valueLen + 1;
    }
    return copy;
}

std::optional<StoreCopy> StoreCopy::readFile(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = errno == ENOENT ? "absent" : errnoText("cannot open");
        return std::nullopt;
    }
    struct stat st {};
    // The open descriptor is examined rather than the path, so the type and size belong to the
    // very file that is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    std::string bytes;
    char buf[8192];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            // The text is made before close(), which may change errno.
            why = errnoText("cannot read");
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        bytes.append(buf, static_cast<std::size_t>(r));
        // The file can grow after fstat(), so the loop has a limit of its own and ends at most one
        // buffer beyond it.
        if (bytes.size() > kMaxFileBytes) break;
    }
    ::close(fd);
    return decode(bytes, why);
}

bool StoreCopy::writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // For "properties.kept" this is ".properties.kept.tmp" beside it: rename() replaces in one
    // step only within a file system. The name is fixed, so a leftover from an interrupted write
    // is truncated and used again.
    const std::string temp = (dir / ("." + target.filename().string() + ".tmp")).string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = errnoText("cannot create " + temp);
        return false;
    }
    // The data must be on disk before the rename; otherwise a power loss could leave the final
    // name on an empty or cut file.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        error = errnoText("cannot write " + temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = errnoText("cannot write " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errnoText("cannot rename " + temp + " to " + path);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new copy is already in place here, so a folder that cannot be opened or synced does not
    // turn the result into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string StoreCopy::formatTime(std::int64_t unixMs) {
    return utcText(unixMs, "%Y-%m-%d %H:%M:%S UTC");
}

std::string StoreCopy::stampForFileName(std::int64_t unixMs) {
    return utcText(unixMs, "%Y%m%d-%H%M%S");
}

} // namespace tav
