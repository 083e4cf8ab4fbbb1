/*
 * Lays out a help page from top to bottom inside the overlay's content picture. The constructor
 * walks the sections with a running y, adding the heading, the rows and the paragraph that are
 * present and moving y on by the height of each. Paragraph heights are estimated by
 * paragraphHeight() from the text length, not measured.
 */
#include "ui/HelpPanel.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {
constexpr double kHeadingSize = 15;
constexpr double kHeadingHeight = 24;
constexpr double kRowSize = 14;
constexpr double kHelpRowHeight = 21;
constexpr double kTextSize = 13;
constexpr double kLineHeight = 17;
constexpr double kSectionGap = 8;
// The share of a row's width its label takes.
constexpr double kLabelShare = 0.62;
} // namespace

double HelpPanel::paragraphHeight(const std::string& text, double w) {
    // DejaVu Sans at 13 px averages a little over 7 px a character.
    const double perLine = std::max(1.0, std::floor(w / (kTextSize * 0.56)));
    double lines = 0;
    std::size_t start = 0;
    // The <= counts the empty line after a final line break too: "a\n" takes 2 lines, and an empty
    // text takes 1.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines += std::max(1.0, std::ceil(static_cast<double>(end - start) / perLine));
        start = end + 1;
    }
    return lines * kLineHeight + 4;
}

HelpPanel::HelpPanel(PageHost& host, const std::string& title, const std::vector<Section>& sections,
                     double width, double height)
    : Overlay(host, title, width, height) {
    const double w = contentWidth();
    double y = 0;
    for (const Section& section : sections) {
        if (!section.heading.empty()) {
            PicturePtr heading = makeText(section.heading, textStyle(kHeadingSize, true), w, kHeadingHeight);
            heading->setName("heading_txt");
            heading->setPosition(0, y);
            content().addChild(heading);
            y += kHeadingHeight;
        }
        for (const Row& row : section.rows) {
            PicturePtr label = makeText(row.label, textStyle(kRowSize), w * kLabelShare, kHelpRowHeight);
            label->setPosition(8, y);
            content().addChild(label);
            TextStyle valueStyle = textStyle(kRowSize, true, TextStyle::Align::Right);
            valueStyle.color = 0xf2ead8ffu;
            // The value's box ends 8 before the right edge, matching the label's inset of 8 on the
            // left.
            PicturePtr value = makeText(row.value, valueStyle, w * (1 - kLabelShare) - 8, kHelpRowHeight);
            value->setName("value_txt");
            value->setPosition(w * kLabelShare, y);
            content().addChild(value);
            y += kHelpRowHeight;
        }
        if (!section.text.empty()) {
            TextStyle style = textStyle(kTextSize);
            style.wrap = true;
            style.fit = false;
            style.valign = TextStyle::VAlign::Top;
            // The estimate must use the same width as the text box below, or the next section
            // would start at the wrong height.
            const double h = paragraphHeight(section.text, w - 8);
            PicturePtr text = makeText(section.text, style, w - 8, h);
            text->setName("text_txt");
            text->setPosition(8, y + 2);
            content().addChild(text);
            y += h + 2;
        }
        y += kSectionGap;
    }
}

} // namespace tav
