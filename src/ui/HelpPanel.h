#pragma once
// A help page over the current page: sections of a heading, rows of a label and its
// value, and a paragraph, one under the other (the game facts of a title, how to play
// in the lobby and the rooms). Built once when it is made; the close mark and Esc
// leave it at once.

#include "ui/Overlay.h"

#include <string>
#include <vector>

namespace tav {

class HelpPanel : public Overlay {
public:
    struct Row {
        std::string label;
        std::string value;
    };
    struct Section {
        std::string heading; // none when empty
        std::vector<Row> rows;
        std::string text; // a paragraph under the rows, wrapped; none when empty
    };

    HelpPanel(PageHost& host, const std::string& title, const std::vector<Section>& sections,
              double width = 600, double height = 440);

    // The design height that a paragraph of this many characters takes at width w.
    static double paragraphHeight(const std::string& text, double w);
};

} // namespace tav
