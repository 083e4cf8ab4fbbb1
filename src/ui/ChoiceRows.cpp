/*
 * Builds rows of tappable cells and keeps one choice for each row. Adding a row makes its pictures
 * and wires their taps; taps and the Left and Right keys then meet in choose, which limits the
 * value, moves the focus, updates the lit faces and tells the row's callback. Choices made
 * elsewhere enter through setChosen, which only updates the display. A cell's position in its
 * row's list decides what it means, so the order in which cells are added must match what show
 * expects.
 */
#include "ui/ChoiceRows.h"

#include "display/ArtLibrary.h"
#include "display/SvgImage.h"
#include "ui/Overlay.h"

#include <algorithm>

namespace tav {

namespace {

// Serves both as the space between cells and as the height a cell gives up within its row.
constexpr double kGap = 6;
constexpr double kLevelButton = 30;

} // namespace

ChoiceRows::ChoiceRows(double width, double rowHeight, double labelWidth)
    : width_(width), rowHeight_(rowHeight), labelWidth_(labelWidth), root_(std::make_shared<Picture>()) {
    root_->setName("choices_mc");
}

std::shared_ptr<const SvgImage> ChoiceRows::face(double w, double h, bool lit) {
    // Height is not part of the key because rowHeight_ is fixed, so every cell has the same one.
    // The width is cut to a whole number: cells 40.2 and 40.9 wide share the drawing made first.
    // An empty result does not count as made and is tried again on the next call.
    auto& made = faces_[{static_cast<int>(w), lit}];
    if (made) return made;
    const std::string markup = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Overlay::svgNumber(w) +
                               "\" height=\"" + Overlay::svgNumber(h) + "\"><rect x=\"1\" y=\"1\" width=\"" +
                               Overlay::svgNumber(w - 2) + "\" height=\"" + Overlay::svgNumber(h - 2) +
                               "\" rx=\"5\" fill=\"" + (lit ? "#8a6420" : "#1c2550") +
                               "\" stroke=\"#e8c36a\" stroke-width=\"" + (lit ? "2.5" : "1.5") +
                               "\" stroke-opacity=\"" + (lit ? "1" : "0.55") + "\"/></svg>";
    made = ArtLibrary::codeDrawing(markup, "choice cell", nullptr);
    return made;
}

// Returns a new picture on each call, while the drawing inside is shared through the cache. Touch
// is off because the tap handler belongs to the cell that holds the face.
PicturePtr ChoiceRows::faceOf(double w, double h, bool lit) {
    auto pic = std::make_shared<Picture>();
    pic->setNaturalSize(w, h);
    if (auto drawing = face(w, h, lit)) pic->setDrawing(drawing, w, h);
    pic->setTouchEnabled(false);
    return pic;
}

int ChoiceRows::add(Row row) {
    // The tap handlers keep this index rather than a reference to the row, since rows_ can move
    // its elements when it grows.
    const int index = static_cast<int>(rows_.size());
    RowState r;
    r.row = std::move(row);
    const double y = rowHeight_ * index;
    const double cellHeight = rowHeight_ - kGap;

    auto line = std::make_shared<Picture>();
    line->setName("row_" + std::to_string(index) + "_mc");
    line->setPosition(0, y);
    line->setNaturalSize(width_, rowHeight_);

    r.focusFrame = Overlay::makeDrawing(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Overlay::svgNumber(width_) + "\" height=\"" +
            Overlay::svgNumber(rowHeight_) + "\"><rect x=\"1\" y=\"1\" width=\"" +
            Overlay::svgNumber(width_ - 2) + "\" height=\"" + Overlay::svgNumber(rowHeight_ - 4) +
            "\" rx=\"6\" fill=\"#e8c36a\" fill-opacity=\"0.12\" stroke=\"#e8c36a\" "
            "stroke-width=\"1.5\"/></svg>",
        width_, rowHeight_);
    r.focusFrame->setTouchEnabled(false);
    r.focusFrame->setVisible(false);
    line->addChild(r.focusFrame);

    PicturePtr label = Overlay::makeText(r.row.label, Overlay::textStyle(15), labelWidth_ - 12, cellHeight);
    label->setName("label_txt");
    label->setPosition(8, kGap / 2 - 2);
    line->addChild(label);

    const double area = width_ - labelWidth_ - 4;
    // Makes both faces at once, the lit one added after the plain one and hidden, so that choosing
    // later only switches visibility. It writes into the local r and is used only before r is
    // moved into rows_.
    auto addCell = [&](const std::string& text, double x, double w, std::function<void()> onTap,
                       bool textBold) {
        Cell cell;
        cell.picture = std::make_shared<Picture>();
        cell.picture->setName("cell_" + std::to_string(r.cells.size()));
        cell.picture->setNaturalSize(w, cellHeight);
        cell.picture->setPosition(labelWidth_ + x, kGap / 2 - 2);
        cell.picture->addChild(faceOf(w, cellHeight, false));
        cell.litFace = faceOf(w, cellHeight, true);
        cell.litFace->setVisible(false);
        cell.picture->addChild(cell.litFace);
        if (!text.empty()) {
            // The text size is half the cell height, at most 14: a cell 24 high gets 12, one 40
            // high gets 14.
            TextStyle style =
                Overlay::textStyle(std::min(14.0, cellHeight * 0.5), textBold, TextStyle::Align::Center);
            PicturePtr t = Overlay::makeText(text, style, w - 6, cellHeight);
            t->setName("label_txt");
            t->setPosition(3, 0);
            cell.picture->addChild(t);
        }
        cell.picture->setButtonMode(true);
        cell.picture->setOnTap(std::move(onTap));
        line->addChild(cell.picture);
        r.cells.push_back(std::move(cell));
    };

    if (r.row.levels > 0) {
        const int levels = r.row.levels;
        // With an area of 276 and 10 levels the bar is 276 - 72 = 204 wide and a step is 20.4: the
        // first cell starts at 36 and each is 17.4 wide, leaving 3 between neighbours.
        const double bar = area - 2 * (kLevelButton + kGap);
        const double step = bar / levels;
        for (int i = 0; i < levels; ++i)
            addCell(
                "", kLevelButton + kGap + step * i, step - 3, [this, index, i] { choose(index, i + 1); },
                false);
        // Minus and plus come after the level cells, at positions levels and levels + 1, where
        // show keeps them unlit. They read the current choice at the time of the tap. Level cells
        // start at level 1, so among the cells only minus leads to 0.
        addCell(
            "-", 0, kLevelButton, [this, index] { choose(index, chosen(index) - 1); }, true);
        addCell(
            "+", area - kLevelButton, kLevelButton, [this, index] { choose(index, chosen(index) + 1); },
            true);
    } else {
        const int n = static_cast<int>(r.row.options.size());
        // The gaps come off before dividing: three options in an area of 276 get (276 - 12) / 3 =
        // 88 each, at 0, 94 and 188. A row without options makes no cells, and the test avoids a
        // division by zero.
        const double w = n > 0 ? (area - kGap * (n - 1)) / n : area;
        for (int i = 0; i < n; ++i)
            addCell(
                r.row.options[static_cast<std::size_t>(i)], (w + kGap) * i, w,
                [this, index, i] { choose(index, i); }, false);
    }
    root_->addChild(line);
    rows_.push_back(std::move(r));
    show(rows_.back());
    // The focus starts at 0 before there is any row, so the first row gets its frame here as it is
    // added.
    if (index == focus_) rows_.back().focusFrame->setVisible(true);
    return index;
}

void ChoiceRows::show(RowState& r) {
    const int levels = r.row.levels;
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
        const int n = static_cast<int>(i);
        // A level row lights every cell below the chosen level: level 3 lights cells 0 to 2, level
        // 0 none. The test against levels keeps minus and plus dark. An option row lights just the
        // cell whose position equals the choice.
        const bool on = levels > 0 ? n < levels && n < r.row.chosen : n == r.row.chosen;
        r.cells[i].litFace->setVisible(on);
    }
}

void ChoiceRows::choose(int row, int choice) {
    if (row < 0 || row >= count()) return;
    RowState& r = rows_[static_cast<std::size_t>(row)];
    const int last = r.row.levels > 0 ? r.row.levels : static_cast<int>(r.row.options.size()) - 1;
    // Stepping past either end stays at that end instead of wrapping round. Without options last
    // is -1, and the inner max keeps the clamp's upper bound from falling below its lower one.
    choice = std::clamp(choice, 0, std::max(last, 0));
    // Comes before the test for an unchanged choice, so tapping the cell that is already lit still
    // moves the focus to its row.
    setFocus(row);
    if (choice == r.row.chosen) return;
    r.row.chosen = choice;
    show(r);
    if (r.row.onChoose) {
        // Called through a copy and as the last step: the callback sees the new choice already
        // stored, and may add rows, which can move rows_, without destroying the function that is
        // running.
        auto onChoose = r.row.onChoose;
        onChoose(choice);
    }
}

void ChoiceRows::setChosen(int row, int choice) {
    if (row < 0 || row >= count()) return;
    RowState& r = rows_[static_cast<std::size_t>(row)];
    if (r.row.chosen == choice) return;
    // Stored as given, without the clamp that choose applies, so the caller must pass a value
    // within the row's range.
    r.row.chosen = choice;
    show(r);
}

void ChoiceRows::setFocus(int row) {
    if (rows_.empty()) return;
    row = std::clamp(row, 0, count() - 1);
    // The old frame is hidden before the new one is shown; in the other order, focusing the row
    // that already has the focus would leave it without a frame.
    if (focus_ >= 0 && focus_ < count())
        rows_[static_cast<std::size_t>(focus_)].focusFrame->setVisible(false);
    focus_ = row;
    rows_[static_cast<std::size_t>(focus_)].focusFrame->setVisible(true);
}

// Up and Down stop at the first and last row through the clamp in setFocus. An arrow key counts as
// taken even when it changes nothing, such as Left at choice 0; with no rows, no key is taken.
bool ChoiceRows::keyPressed(const KeyPress& key) {
    if (rows_.empty()) return false;
    if (key.is(KeyPress::Key::Up)) {
        setFocus(focus_ - 1);
    } else if (key.is(KeyPress::Key::Down)) {
        setFocus(focus_ + 1);
    } else if (key.is(KeyPress::Key::Left)) {
        choose(focus_, chosen(focus_) - 1);
    } else if (key.is(KeyPress::Key::Right)) {
        choose(focus_, chosen(focus_) + 1);
    } else {
        return false;
    }
    return true;
}

// The pointer is borrowed: the row keeps ownership of the picture. Positions outside the rows or
// cells give nullptr.
Picture* ChoiceRows::cell(int row, int i) const {
    if (row < 0 || row >= count()) return nullptr;
    const auto& cells = rows_[static_cast<std::size_t>(row)].cells;
    if (i < 0 || i >= static_cast<int>(cells.size())) return nullptr;
    return cells[static_cast<std::size_t>(i)].picture.get();
}

bool ChoiceRows::lit(int row, int i) const {
    // The lookup also checks both positions, so the direct indexing below stays in range.
    Picture* c = cell(row, i);
    if (!c) return false;
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(i)].litFace->visible();
}

} // namespace tav
