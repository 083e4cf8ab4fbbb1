#pragma once
// The slot page's info pages: the title's pages (its pay table first) in
// pay_table_layer_mc, opened one after another. Each new page slides down from the top
// over the one before by 20 ms ticks; after the last page the next press closes them.
// The page keeps the status, the sound and the block; the pay table's amounts are
// filled in by the title (fill), for the bet of the moment the page is made.

#include "display/Picture.h"
#include "platform/LifetimeGuard.h"

#include <functional>
#include <string>
#include <vector>

namespace tav {

class IntervalsHolder;

class InfoPages {
public:
    using FillFn = std::function<void(Picture& payTable)>;

    // layer: pay_table_layer_mc (nullptr when the layout lacks it: the pages are made but
    // not shown); names: the library pictures in order; payTableName: the one that fill
    // fills in.
    InfoPages(Picture* layer, std::vector<std::string> names, std::string payTableName, FillFn fill);
    InfoPages(const InfoPages&) = delete;
    InfoPages& operator=(const InfoPages&) = delete;
    ~InfoPages() = default;

    // Opens the next page over the one before (made again beneath it) and slides it in over
    // `ticks` ticks under the repeating timer `timerName`; on the tick after the last move
    // the timer stops, the page stands at y = 0 and shown() runs.
    void openNext(IntervalsHolder& timers, std::string timerName, int ticks, std::function<void()> shown);
    // Every page of the list has been opened.
    bool allOpened() const { return opened_ >= static_cast<int>(names_.size()); }
    // Removes the pages; the next openNext starts at the first page again.
    void close();

    // The number of pages opened so far (0 when closed).
    int opened() const { return opened_; }
    Picture* top() const { return top_.get(); }
    Picture* below() const { return below_.get(); }

private:
    PicturePtr make(std::size_t index) const;
    void removePages();
    void slideTick();

    Picture* layer_;
    std::vector<std::string> names_;
    std::string payTableName_;
    FillFn fill_;
    int opened_ = 0;
    PicturePtr top_;
    PicturePtr below_;
    IntervalsHolder* timers_ = nullptr;
    std::string timerName_;
    int tick_ = 0;
    int ticks_ = 0;
    std::function<void()> shown_;
    LifetimeGuard lifetime_;
};

} // namespace tav
