#pragma once
// The built web game served under /play/ by the time server: files of one folder,
// each read once and kept with its gzip form (made once, on first request), its
// content hash as the ETag and its modification time; a file that changes on
// disk is read again at its next request, so a rebuilt site is served at once.
//
// A request path never leaves the folder: "." and ".." segments, backslashes,
// NULs and percent-encoded slashes are refused, and a path whose real location
// (symlinks followed) is outside the folder is answered as missing.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tav::timeserver {

// What the server answers; body is shared with the store's cache (null: none).
struct WebAnswer {
    int status = 404;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    std::shared_ptr<const std::string> body;
};

// What a request brings along that changes the answer.
struct WebRequest {
    std::string target;          // as sent, still percent-encoded
    std::string path;            // decoded, without the query
    std::string acceptEncoding;  // Accept-Encoding
    std::string ifNoneMatch;     // If-None-Match
    std::string ifModifiedSince; // If-Modified-Since
};

class WebFiles {
public:
    // root: a folder (resolved once to its real path). Check valid() after.
    WebFiles(const std::string& root, std::string prefix);

    bool valid() const { return !root_.empty(); }
    const std::string& root() const { return root_; }

    // Thread-safe: connections are answered on threads of their own.
    WebAnswer answer(const WebRequest& request);

    // Files larger than this are refused rather than held in memory.
    static constexpr std::uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

private:
    struct Entry {
        std::string realPath;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t mtimeNs = 0;
        std::shared_ptr<const std::string> plain;
        std::shared_ptr<const std::string> gzip; // null when it would not be smaller
        std::string etag;                        // of the plain bytes, quoted
        std::string lastModified;
    };

    std::shared_ptr<const Entry> entryFor(const std::string& relative, const std::string& realPath);

    std::string root_;
    std::string prefix_; // "/play/"
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Entry>> entries_; // by path under the root
};

// The media type of a file name (by its extension), and whether gzip helps it.
std::string mediaTypeOf(const std::string& name);
bool compressible(const std::string& mediaType);
// Whether an Accept-Encoding value takes gzip (a q of 0 refuses it).
bool acceptsGzip(const std::string& acceptEncoding);

} // namespace tav::timeserver
