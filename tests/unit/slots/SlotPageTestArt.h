#pragma once
// A folder of art for the page tests: the slot page test art (SlotPageTestArt.json), whose
// pictures carry every name a slot page uses, with the game's sounds. Its "Orvellan" pictures can
// be given another title's name, for a page that looks for its own.

#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace tav::test {

class SlotPageTestArt {
    TempDir folder_{"tav-slotpage-art"};

public:
    struct Options {
        std::string title = "Orvellan"; // the name the pictures' "Orvellan" prefix becomes
        bool celebration = true;        // the big-win celebration's pictures as the game has them
    };
    SlotPageTestArt() : SlotPageTestArt(Options{}) {}
    explicit SlotPageTestArt(const Options& options) {
        namespace fs = std::filesystem;
        const fs::path art = TAVRENNE_DEFAULT_ART_DIR;
        fs::create_symlink(art / "sounds.json", dir / "sounds.json");
        // copied: the art library does not look into linked folders
        if (options.celebration)
            fs::copy(art / "celebration", dir / "celebration", fs::copy_options::recursive);
        std::string json = readBytes(art.parent_path() / "tests/unit/slots/SlotPageTestArt.json");
        const std::string from = "\"Orvellan";
        for (std::size_t at = json.find(from); at != std::string::npos; at = json.find(from, at + 1))
            json.replace(at + 1, from.size() - 1, options.title);
        std::ofstream(dir / "slotpage.json") << json;
    }

    const std::filesystem::path dir = folder_.path();
};

} // namespace tav::test
