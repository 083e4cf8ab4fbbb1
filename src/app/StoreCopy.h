#pragma once
// A copy of the store's values kept outside properties.db, in a file of its own in
// the same folder, so that damage to the database cannot reach it. Two such files
// exist: the kept copy, written after every completed save, and the unsaved copy,
// written at quit when properties.db could not take the latest values.
//
// The file is written whole: a temporary file in the same folder, fsync, rename
// over the old copy, fsync of the folder. Its content starts with a line that names
// the format and carries the length and a 64-bit FNV-1a checksum of the rest, so a
// copy that was cut, overwritten or mixed with other bytes is refused as a whole.
// Values are stored with their lengths, so any text (quotes, line breaks, "#")
// comes back unchanged.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tav {

struct StoreCopy {
    static constexpr const char* kKeptFileName = "properties.kept";
    static constexpr const char* kUnsavedFileName = "properties.unsaved";
    // Larger files are refused unread: the store keeps a few short texts.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    std::int64_t savedMs = 0; // wall-clock time of the save it holds (Unix ms)
    std::map<std::string, std::string> values;

    std::string encode() const;
    // The copy in bytes, or nothing with the reason in why.
    static std::optional<StoreCopy> decode(const std::string& bytes, std::string& why);

    // Reads and checks the file; nothing (and why) when it is absent, too large or damaged.
    static std::optional<StoreCopy> readFile(const std::string& path, std::string& why);
    // Replaces the file at path with bytes as one step (temporary file, fsync, rename).
    static bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

    static std::uint64_t checksum(const std::string& bytes);
    // "2026-12-24 07:58:47 UTC" for a time in Unix ms.
    static std::string formatTime(std::int64_t unixMs);
    // "20261224-075847" for file names.
    static std::string stampForFileName(std::int64_t unixMs);
};

} // namespace tav
