#pragma once
// Rows of choices for a panel (ui/Overlay.h), such as the settings: each row a label
// and its options side by side as cells, the chosen one lit. A level row (a volume)
// shows its levels as a bar of cells lit up to the chosen level, with a minus and a
// plus at its ends. A tap on a cell chooses it; with the keyboard Up and Down move the
// focus (a gold frame round the row) and Left and Right change the focused row.
//
// Every picture is made when a row is added; a choice only shows and hides the lit
// faces, so nothing is drawn anew while the player uses it.

#include "display/Picture.h"
#include "platform/KeyPress.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav {

class SvgImage;

class ChoiceRows {
public:
    struct Row {
        std::string label;
        // The options' texts; empty for a level row.
        std::vector<std::string> options;
        // A level row: its levels are 0 to levels.
        int levels = 0;
        int chosen = 0;
        // Called with the new choice when the player changes it.
        std::function<void(int)> onChoose;
    };

    ChoiceRows(double width, double rowHeight, double labelWidth);
    ~ChoiceRows() = default;
    ChoiceRows(const ChoiceRows&) = delete;
    ChoiceRows& operator=(const ChoiceRows&) = delete;

    Picture& picture() const { return *root_; }
    PicturePtr picturePtr() const { return root_; }
    double height() const { return rowHeight_ * static_cast<double>(rows_.size()); }

    // Adds a row below the others; its index.
    int add(Row row);
    // The player's choice: shown, and told through onChoose when it differs.
    void choose(int row, int choice);
    // Shows a choice made elsewhere (no onChoose, the focus stays).
    void setChosen(int row, int choice);
    int chosen(int row) const { return rows_.at(static_cast<std::size_t>(row)).row.chosen; }
    int count() const { return static_cast<int>(rows_.size()); }
    int focus() const { return focus_; }
    void setFocus(int row);
    // Up, Down, Left and Right; true when taken.
    bool keyPressed(const KeyPress& key);

    // The cells of a row (cell_<i> in row_<row>_mc): option i (a level row: level i + 1, then
    // minus, plus).
    Picture* cell(int row, int i) const;
    // Whether cell i of a row is lit.
    bool lit(int row, int i) const;

private:
    struct Cell {
        PicturePtr picture;
        PicturePtr litFace;
    };
    struct RowState {
        Row row;
        std::vector<Cell> cells;
        PicturePtr focusFrame;
    };
    void show(RowState& r);
    std::shared_ptr<const SvgImage> face(double w, double h, bool lit);
    PicturePtr faceOf(double w, double h, bool lit);

    double width_, rowHeight_, labelWidth_;
    PicturePtr root_;
    std::vector<RowState> rows_;
    int focus_ = 0;
    std::map<std::pair<int, bool>, std::shared_ptr<const SvgImage>> faces_; // by (width, lit)
};

} // namespace tav
