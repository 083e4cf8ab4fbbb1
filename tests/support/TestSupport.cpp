/*
 * File helpers for tests: reading a file whole, and a temporary folder whose life is tied to an
 * object.
 */
#include "TestSupport.h"

#include <fstream>
#include <random>
#include <sstream>

namespace tav::test {

TempDir::TempDir(const std::string& prefix) {
    std::random_device rd;
    for (;;) {
        auto p = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
        // False means the name is already taken, so another random number is tried; other failures
        // throw.
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace tav::test
