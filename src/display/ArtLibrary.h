#pragma once
// The art library: every symbol the game addresses by name, with its frames,
// labels, placed parts, texts and drawings, loaded from the art folder.
// The manifest format is described in docs/art-format.md.

#include "display/Picture.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tav {

struct SymbolDef;
class SvgImage;

class ArtLibrary {
public:
    // The library of the current run (app/GameRun.h), loaded from services().artDir on first use.
    static ArtLibrary& instance();

    // A new picture of the symbol; a missing symbol is logged and gives an
    // empty picture (never nullptr), so a bad name never crashes the game.
    PicturePtr create(const std::string& symbol);
    bool hasSymbol(const std::string& symbol) const;
    std::vector<std::string> symbolNames() const;
    const SymbolDef* symbolDef(const std::string& symbol) const;
    // The symbol as far as the library is read: nullptr when it is not read yet (a library read
    // in steps) or not there at all. Never reads the rest.
    const SymbolDef* symbolDefRead(const std::string& symbol) const;

    // Pictures made by code: a drawing from SVG markup (w, h 0: the document's own
    // size; nullptr-free: bad markup gives an empty picture and a log line) and a text field.
    PicturePtr createDrawing(const std::string& svgMarkup, double w = 0, double h = 0);
    PicturePtr createText(const TextStyle& style, const std::string& text, double boxW, double boxH);
    // The drawing of SVG markup made in code: the same markup gives the same drawing, so a page
    // built again (a later visit, a panel opened again) draws it from the renderer's kept pixels
    // instead of rasterizing it anew. The run's library keeps the kCodeDrawings last asked for;
    // outside of a run each call parses anew. nullptr (and the reason in error) for bad markup.
    static std::shared_ptr<const SvgImage> codeDrawing(const std::string& svgMarkup,
                                                       const std::string& source, std::string* error);
    static constexpr std::size_t kCodeDrawings = 128;

    // Replaces the library's content with the manifests found under dir.
    void load(const std::string& dir);
    // The same content, read in steps, for a start that shows its splash before the whole
    // library is read: the manifests of the first folder named in `first` (folders right
    // under dir) now, then one folder per loadStep(), the other named ones first, in their
    // order, then the rest in name order. Meanwhile a symbol that is not read yet, the names,
    // the manifests and the errors read the rest at once, so nothing asked for is ever missing
    // from a library read in part; a reduced-motion table applies to each symbol once both are in.
    void loadInSteps(const std::string& dir, const std::vector<std::string>& first);
    // Reads the next folder (with namedOnly, only while named ones are left); false when there
    // was none to read.
    bool loadStep(bool namedOnly = false);
    // Whether folders are left to read.
    bool loading() const;
    // The run's library like instance(), read in steps (loadInSteps) when this is its first use.
    static ArtLibrary& instanceInSteps(const std::vector<std::string>& first);
    const std::string& directory() const;
    // What went wrong while loading (unreadable manifests, bad fields, missing drawings,
    // duplicate symbols, placed symbols that do not exist), one line each.
    const std::vector<std::string>& loadErrors() const;
    // Manifest files read by the last load.
    const std::vector<std::string>& manifests() const;

    // Implementation-defined members follow (see ArtLibrary.cpp).
    struct Impl;
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

private:
    ArtLibrary();
    PicturePtr build(const SymbolDef& def, int depth);
    std::unique_ptr<Impl> impl_;
    struct CodeDrawings;
    std::unique_ptr<CodeDrawings> code_; // kept apart from impl_: a load keeps them
};

} // namespace tav
