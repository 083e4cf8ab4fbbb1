/*
 * Serves the files of one folder under a URL prefix, from an in-memory cache that follows changes
 * on disk. answer() checks the request path, resolves it to a real path inside the root and asks
 * entryFor() for the content, which is read, compressed and hashed again when the file's identity,
 * size or time has changed. The choice between a 304, the gzip form and the plain form is then
 * made from that entry and the request's own headers. The cache in entries_ is shared between
 * calls and used under mutex_; answers share the entry's bytes by pointer instead of copying them.
 */
#include "WebFiles.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tav::timeserver {

namespace {

std::string lower(std::string s) {
    // The cast matters: tolower() is undefined for a negative char, which bytes above 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t") + 1 - begin);
}

// Keeps empty parts and gives at least one: "a//b" becomes "a", "", "b", and an empty string
// becomes one empty part. acceptsGzip() relies on that for parts[0], and answer() to find doubled
// slashes.
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const auto at = s.find(by, from);
        parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

WebAnswer plainAnswer(int status, const char* text) {
    WebAnswer a;
    a.status = status;
    a.body = std::make_shared<const std::string>(text);
    return a;
}

// Writes whole seconds in the form parseHttpDate() reads, so a date that a client sends back
// compares equal.
std::string httpDate(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

// -1: not a date in the form servers send (the other two old forms are not taken).
std::int64_t parseHttpDate(const std::string& text) {
    std::tm tm{};
    const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    // Text left over after the date makes it invalid as well, not just a failed match.
    if (end == nullptr || *end != '\0') return -1;
    return static_cast<std::int64_t>(::timegm(&tm));
}

std::string hashTag(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) length = 0;
    static const char* const hex = "0123456789abcdef";
    std::string tag = "\"";
    // Half of the SHA-256 digest is used: 16 bytes give 32 hex digits, 34 characters with the
    // quotes that belong to the tag.
    for (unsigned int i = 0; i < std::min(length, 16u); ++i) {
        tag += hex[digest[i] >> 4];
        tag += hex[digest[i] & 15];
    }
    return tag + "\"";
}

// The gzip form at the highest level; null when compressing fails or does not shrink it.
std::shared_ptr<const std::string> gzipped(const std::string& plain) {
    z_stream z{};
    // 15 is the largest window (32 KiB), and adding 16 makes zlib write a gzip header and trailer
    // instead of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return nullptr;
    // deflateBound() gives the worst-case size, so one deflate() call with Z_FINISH can complete
    // the stream; the string is cut to the real length afterwards.
    std::string out(deflateBound(&z, plain.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END || out.size() >= plain.size()) return nullptr;
    return std::make_shared<const std::string>(std::move(out));
}

bool readWhole(const std::string& path, const struct stat& expected, std::string& into) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The path may have been given to another file since the caller's stat(), so the opened file
    // must have the same device and inode.
    bool ok = ::fstat(fd, &st) == 0 && st.st_dev == expected.st_dev && st.st_ino == expected.st_ino &&
              S_ISREG(st.st_mode);
    if (ok) {
        into.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (ok && done < into.size()) {
            const ssize_t n = ::read(fd, into.data() + done, into.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // An end of file before the expected size means the file shrank while being read; the
            // partial content is refused.
            if (n <= 0)
                ok = false;
            else
                done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

std::int64_t mtimeNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Whether an If-None-Match list names tag (weak comparison, as for GET).
bool matchesTag(const std::string& list, const std::string& tag) {
    for (std::string one : split(list, ',')) {
        one = trim(one);
        if (one == "*") return true;
        // The weakness mark is dropped because the tag compared with has none: W/"ab" matches
        // "ab".
        if (one.rfind("W/", 0) == 0) one.erase(0, 2);
        if (one == tag) return true;
    }
    return false;
}

} // namespace

std::string mediaTypeOf(const std::string& name) {
    static const std::map<std::string, std::string> types = {
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"webmanifest", "application/manifest+json"},
        {"wasm", "application/wasm"},
        {"data", "application/octet-stream"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"ico", "image/x-icon"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
        {"wav", "audio/wav"},
        {"txt", "text/plain; charset=utf-8"},
        {"map", "application/json"},
    };
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    // A dot in a folder's name is no extension: "v1.2/readme" has its last dot before the last
    // slash and gets the general type.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "application/octet-stream";
    const auto it = types.find(lower(name.substr(dot + 1)));
    return it == types.end() ? "application/octet-stream" : it->second;
}

bool compressible(const std::string& mediaType) {
    // Types such as png and woff2 are left out, being compressed already. application/octet-stream
    // is included, so files of unknown extension are tried too; gzipped() drops a result that is
    // not smaller.
    return mediaType.rfind("text/", 0) == 0 || mediaType == "application/json" ||
           mediaType == "application/manifest+json" || mediaType == "application/wasm" ||
           mediaType == "application/octet-stream" || mediaType == "image/svg+xml" ||
           mediaType == "font/ttf" || mediaType == "image/x-icon";
}

bool acceptsGzip(const std::string& acceptEncoding) {
    bool gzip = false, star = false, gzipNamed = false;
    for (const std::string& item : split(acceptEncoding, ',')) {
        const auto parts = split(item, ';');
        const std::string coding = lower(trim(parts[0]));
        double q = 1.0;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::string param = lower(trim(parts[i]));
            // A weight that is not a number reads as 0 and so refuses the coding.
            if (param.rfind("q=", 0) == 0) q = std::strtod(param.c_str() + 2, nullptr);
        }
        if (coding == "gzip" || coding == "x-gzip") {
            gzipNamed = true;
            gzip = q > 0;
        } else if (coding == "*") {
            star = q > 0;
        }
    }
    // An explicit gzip entry outranks the star wherever it stands: "gzip;q=0, *" gives false,
    // while "br, *;q=0.5" gives true. An empty header gives false.
    return gzipNamed ? gzip : star;
}

// The root is stored in resolved form, without links, because answer() compares it with the start
// of a resolved file path.
WebFiles::WebFiles(const std::string& root, std::string prefix) : prefix_(std::move(prefix)) {
    char resolved[PATH_MAX];
    struct stat st {};
    if (::realpath(root.c_str(), resolved) != nullptr && ::stat(resolved, &st) == 0 && S_ISDIR(st.st_mode))
        root_ = resolved;
}

std::shared_ptr<const WebFiles::Entry> WebFiles::entryFor(const std::string& relative,
                                                          const std::string& realPath) {
    struct stat st {};
    if (::stat(realPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    // Held through reading and compressing, so simultaneous requests for a changed file build it
    // once; the others wait, then find the finished entry.
    std::lock_guard lock(mutex_);
    auto& slot = entries_[relative];
    // Size and time alone could miss a file replaced by another, so the resolved path, device and
    // inode must agree as well.
    if (slot && slot->realPath == realPath && slot->device == st.st_dev && slot->inode == st.st_ino &&
        slot->size == st.st_size && slot->mtimeNs == mtimeNs(st))
        return slot;
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) return nullptr;
    auto entry = std::make_shared<Entry>();
    entry->realPath = realPath;
    entry->device = st.st_dev;
    entry->inode = st.st_ino;
    entry->size = st.st_size;
    entry->mtimeNs = mtimeNs(st);
    std::string bytes;
    // The second test catches a file whose size changed between the stat() above and the opening;
    // its bytes would not fit the recorded size and time.
    if (!readWhole(realPath, st, bytes) || static_cast<off_t>(bytes.size()) != st.st_size) {
        // slot refers into entries_, so it must not be used after this erase.
        entries_.erase(relative);
        return nullptr;
    }
    if (compressible(mediaTypeOf(realPath))) entry->gzip = gzipped(bytes);
    entry->etag = hashTag(bytes);
    entry->lastModified = httpDate(st.st_mtim.tv_sec);
    entry->plain = std::make_shared<const std::string>(std::move(bytes));
    // Stored once complete. Answers still holding the old entry's bytes keep them alive through
    // their own pointers.
    slot = entry;
    return slot;
}

WebAnswer WebFiles::answer(const WebRequest& request) {
    // Relies on the prefix ending in a slash, which is cut off here.
    const std::string bare = prefix_.substr(0, prefix_.size() - 1); // "/play"
    // Without the closing slash a browser would resolve the page's relative links one level too
    // high, hence the redirect.
    if (request.path == bare) {
        WebAnswer a = plainAnswer(301, "moved to the folder\n");
        a.headers.emplace_back("Location", prefix_);
        return a;
    }
    if (request.path.rfind(prefix_, 0) != 0) return plainAnswer(404, "not found\n");

    // Slashes and backslashes must be real separators, never encoded ones.
    const std::string target = lower(request.target.substr(0, request.target.find('?')));
    // The query was cut off and the rest lowered first, so "%2F" is refused like "%2f" in the path
    // but does not matter after the question mark.
    if (target.find("%2f") != std::string::npos || target.find("%5c") != std::string::npos ||
        target.find("%00") != std::string::npos)
        return plainAnswer(400, "bad path\n");
    std::string relative = request.path.substr(prefix_.size());
    if (relative.find('\\') != std::string::npos || relative.find('\0') != std::string::npos)
        return plainAnswer(400, "bad path\n");
    const auto segments = split(relative, '/');
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string& s = segments[i];
        const bool last = i + 1 == segments.size();
        // An empty last segment is allowed because it names a folder: "a/" splits into "a" and "",
        // and gets index.html below. "a//b" has its empty segment in the middle and is refused.
        if (s == "." || s == ".." || (s.empty() && !last)) return plainAnswer(400, "bad path\n");
        if (!s.empty() && s[0] == '.') return plainAnswer(404, "not found\n"); // hidden files stay hidden
    }
    if (relative.empty() || relative.back() == '/') relative += "index.html";

    char resolved[PATH_MAX];
    const std::string wanted = root_ + "/" + relative;
    if (::realpath(wanted.c_str(), resolved) == nullptr) {
        std::lock_guard lock(mutex_);
        // The file is gone, so its cached bytes are let go as well. The key is the path with
        // index.html already added, the same one entryFor() uses.
        entries_.erase(relative);
        return plainAnswer(404, "not found\n");
    }
    const std::string real = resolved;
    // realpath() has followed any links, so a link leading out of the root is caught here. The
    // slash in the comparison matters: with root "/srv/web", the path "/srv/web2/a" would
    // otherwise pass.
    if (real.compare(0, root_.size() + 1, root_ + "/") != 0) return plainAnswer(404, "not found\n");
    const auto entry = entryFor(relative, real);
    if (!entry) return plainAnswer(404, "not found\n");

    WebAnswer a;
    // Taken from the resolved name, as in entryFor(), so a link gets the type of the file it leads
    // to.
    a.contentType = mediaTypeOf(real);
    const bool useGzip = entry->gzip && acceptsGzip(request.acceptEncoding);
    // The two forms differ in their bytes and need different tags: the closing quote is taken off
    // and put back after the suffix, so "ab" becomes "ab-gz".
    const std::string etag = useGzip ? entry->etag.substr(0, entry->etag.size() - 1) + "-gz\"" : entry->etag;
    // Every file is revalidated: the page, the worker and the manifest must be seen
    // fresh for an update to be found, and the game's files keep fixed names, so a
    // stale one next to a fresh page would not fit it. The validators make that cheap.
    a.headers.emplace_back("Cache-Control", "no-cache");
    a.headers.emplace_back("ETag", etag);
    a.headers.emplace_back("Last-Modified", entry->lastModified);
    a.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // Sent with the plain form too whenever a gzip form exists, so that a shared cache keeps the
    // two apart.
    if (entry->gzip) a.headers.emplace_back("Vary", "Accept-Encoding");

    bool fresh = false;
    if (!request.ifNoneMatch.empty()) {
        // When the client sends tags they decide alone; the date is not consulted even if none of
        // them matches.
        fresh = matchesTag(request.ifNoneMatch, etag);
    } else if (!request.ifModifiedSince.empty()) {
        const std::int64_t since = parseHttpDate(request.ifModifiedSince);
        // The fraction is dropped because Last-Modified carries whole seconds: a file changed at
        // 1000.7 s is announced as 1000, and comparing the full time with 1000 would find it newer
        // on every request. An unreadable date is -1 and leads to a full answer.
        fresh = since >= 0 && entry->mtimeNs / 1000000000 <= since;
    }
    // Placed after the headers, so the 304 carries the same validators as a full answer, but no
    // body.
    if (fresh) {
        a.status = 304;
        return a;
    }
    a.status = 200;
    if (useGzip) a.headers.emplace_back("Content-Encoding", "gzip");
    a.body = useGzip ? entry->gzip : entry->plain;
    return a;
}

} // namespace tav::timeserver
