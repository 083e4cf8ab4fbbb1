#pragma once
// The art library: every symbol the game addresses by name, with its frames,
// labels, placed parts, texts and drawings, loaded from the art folder.

#include "display/Picture.h"

#include <string>
#include <vector>

namespace tav {

class ArtLibrary {
public:
    // The one library of the run, loaded from services().artDir on first use.
    static ArtLibrary& instance();

    // A new picture of the symbol; a missing symbol is logged and gives an
    // empty picture (never nullptr), so a bad name never crashes the game.
    PicturePtr create(const std::string& symbol);
    bool hasSymbol(const std::string& symbol) const;
    std::vector<std::string> symbolNames() const;

    // Implementation-defined members follow (see ArtLibrary.cpp).
    struct Impl;
    ~ArtLibrary();

private:
    ArtLibrary();
    Impl* impl_;
};

} // namespace tav
