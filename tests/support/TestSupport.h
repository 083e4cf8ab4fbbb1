#pragma once
// Helpers shared by the tests and the scenario driver.

#include <filesystem>
#include <string>

namespace tav::test {

// The bytes of the file at path ("" when it cannot be read).
std::string readBytes(const std::filesystem::path& path);

// A fresh, empty folder under the system's temporary folder, removed at destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tavrenne-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

} // namespace tav::test
