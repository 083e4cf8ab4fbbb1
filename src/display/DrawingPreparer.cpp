#include "display/DrawingPreparer.h"

#include "display/ArtLibrary.h"
#include "display/SvgImage.h"
#include "display/SymbolDef.h"
#include "platform/EventLoop.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

namespace tav {

namespace {

DrawingPreparer* g_installed = nullptr;

// Pixels rasterized ahead and not taken yet, at most: the worker waits for the renderer to take
// them, so memory holds little more than the textures they become.
constexpr std::size_t kMaxReadyBytes = 12u << 20;

using Key = std::tuple<std::uint64_t, int, int>;

Key keyOf(const DrawingRequest& r) {
    return {r.image->uid(), r.w, r.h};
}

// The queue both ways share: requests waiting, those not ready yet, the one being rasterized (and
// a drawing made part of the way, a band at a time), results waiting to be taken, and what was
// handed over. Every member is guarded by mutex_, but a partial drawing while it is worked on.
class QueuedPreparer : public DrawingPreparer {
public:
    explicit QueuedPreparer(std::size_t bandPixels = 0, std::size_t maxBytes = 0, bool rasterize = true)
        : bandPixels_(bandPixels), maxBytes_(maxBytes), rasterize_(rasterize) {}

    void prepare(std::vector<DrawingRequest> requests) override {
        std::lock_guard lock(mutex_);
        queue_.clear();
        waiting_.clear();
        std::set<Key> seen;
        std::size_t bytes = 0;
        for (DrawingRequest& r : requests) {
            if (!r.image || r.w <= 0 || r.h <= 0) continue;
            bytes += r.bytes();
            if (maxBytes_ != 0 && bytes > maxBytes_) break;
            const Key k = keyOf(r);
            if (!seen.insert(k).second || handed_.count(k) || ready_.count(k) || k == working_) continue;
            if (partial_ && keyOf(partial_->request) == k) continue;
            if (held_ && held_(r.image->uid(), r.w, r.h)) continue;
            queue_.push_back(std::move(r));
        }
        if (!queue_.empty()) wake();
    }

    void takeReady(std::vector<Prepared>& out, std::size_t maxBytes) override {
        {
            std::lock_guard lock(mutex_);
            std::size_t bytes = 0;
            for (auto it = ready_.begin(); it != ready_.end() && (bytes == 0 || bytes < maxBytes);) {
                bytes += it->second.bytes() + 1;
                readyBytes_ -= it->second.rgba.size();
                handed_.insert(it->first);
                out.push_back(std::move(it->second));
                it = ready_.erase(it);
            }
            if (!out.empty() && (!queue_.empty() || partial_)) wake();
        }
        done_.notify_all();
    }

    bool takeNow(std::uint64_t image, int w, int h, Prepared& out) override {
        const Key k{image, w, h};
        std::unique_lock lock(mutex_);
        // One being rasterized is finished sooner than begun again.
        done_.wait(lock, [&] { return working_ != k; });
        if (auto it = ready_.find(k); it != ready_.end()) {
            readyBytes_ -= it->second.rgba.size();
            out = std::move(it->second);
            ready_.erase(it);
            handed_.insert(k);
            return true;
        }
        if (partial_ && keyOf(partial_->request) == k) {
            // Made part of the way: its other bands now.
            Partial work = std::move(*partial_);
            partial_.reset();
            lock.unlock();
            while (!rasterizeBand(work, work.request.h, rasterize_)) {
            }
            lock.lock();
            out = std::move(work.pixels);
            handed_.insert(k);
            return true;
        }
        for (auto it = queue_.begin(); it != queue_.end(); ++it)
            if (keyOf(*it) == k) {
                queue_.erase(it);
                break;
            }
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
            if (keyOf(*it) == k) {
                waiting_.erase(it);
                break;
            }
        return false;
    }

    void forget(std::uint64_t image, int w, int h) override {
        std::lock_guard lock(mutex_);
        handed_.erase(Key{image, w, h});
    }

    std::size_t pending() const override {
        std::lock_guard lock(mutex_);
        return queue_.size() + waiting_.size() + (std::get<0>(working_) != 0 ? 1 : 0) + (partial_ ? 1 : 0);
    }

protected:
    // A drawing being made a band at a time: its pixels so far and the next row.
    struct Partial {
        DrawingRequest request;
        Prepared pixels;
        int nextRow = 0;
    };

    // One band of the next queued drawing (the whole drawing without bands), or of the one made
    // part of the way; a queued drawing not ready yet is set aside until one becomes ready. False
    // when nothing is to be done now, or the results not taken yet fill kMaxReadyBytes. Called
    // with the lock free.
    bool workOne() {
        Partial work;
        {
            std::lock_guard lock(mutex_);
            if (partial_) {
                work = std::move(*partial_);
                partial_.reset();
            } else {
                takeUpDecoded();
                if (queue_.empty() || readyBytes_ >= kMaxReadyBytes) return false;
                work.request = std::move(queue_.front());
                queue_.pop_front();
            }
            working_ = keyOf(work.request);
        }
        const bool notReady = work.nextRow == 0 && !work.request.image->ready();
        const bool finished = !notReady && rasterizeBand(work, bandRows(work.request), rasterize_);
        {
            std::lock_guard lock(mutex_);
            if (notReady) {
                waiting_.push_back(std::move(work.request));
                decodedSeen_ = SvgImage::readyChanges();
            } else if (finished) {
                readyBytes_ += work.pixels.rgba.size();
                ready_.emplace(working_, std::move(work.pixels));
            } else {
                partial_ = std::move(work);
            }
            working_ = Key{0, 0, 0};
        }
        done_.notify_all();
        return true;
    }
    // Whether there is work to do now: queued, or part of the way. With the lock held.
    bool workable() const { return partial_ || (!queue_.empty() && readyBytes_ < kMaxReadyBytes); }
    // Drawings set aside that may have become ready. With the lock held.
    bool decodedWaiting() const { return !waiting_.empty() && SvgImage::readyChanges() != decodedSeen_; }
    virtual void wake() = 0; // called with the lock held

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::deque<DrawingRequest> queue_;
    std::deque<DrawingRequest> waiting_; // not ready when their turn came
    std::uint64_t decodedSeen_ = 0;      // SvgImage::readyChanges() when the last was set aside
    Key working_{0, 0, 0};
    std::optional<Partial> partial_;
    std::map<Key, Prepared> ready_;
    std::size_t readyBytes_ = 0;
    std::set<Key> handed_;

private:
    // Rows a band of the drawing takes: a multiple of 16, or the whole drawing for one that fits
    // in a few bands' pixels (a band costs its margins too) or that bands would not make cheaper.
    int bandRows(const DrawingRequest& r) const {
        if (bandPixels_ == 0 || !r.image->bandable() || r.bytes() / 4 <= kWholeBands * bandPixels_)
            return r.h;
        const std::size_t rows = bandPixels_ / static_cast<std::size_t>(r.w) / 16 * 16;
        return static_cast<int>(std::max<std::size_t>(16, rows));
    }
    static constexpr std::size_t kWholeBands = 4;
    // Up to rows more rows of the drawing; true once it is done (made whole, or failed). Without
    // rasterizing, the drawing itself is handed over.
    static bool rasterizeBand(Partial& work, int rows, bool rasterize) {
        const DrawingRequest& r = work.request;
        Prepared& p = work.pixels;
        if (work.nextRow == 0) {
            p.image = r.image->uid();
            p.w = r.w;
            p.h = r.h;
            if (!rasterize) {
                p.drawing = r.image;
                p.ok = true;
                return true;
            }
            p.rgba.resize(r.bytes());
        }
        const int band = std::min(rows, r.h - work.nextRow);
        p.ok = r.image->rasterizeRows(r.w, r.h, work.nextRow, band,
                                      p.rgba.data() + static_cast<std::size_t>(work.nextRow) * r.w * 4);
        work.nextRow += band;
        if (!p.ok) std::vector<std::uint8_t>().swap(p.rgba);
        return !p.ok || work.nextRow >= r.h;
    }
    // The drawings set aside go back to the front of the queue, in their order, once one of the
    // documents became ready. With the lock held.
    void takeUpDecoded() {
        if (!decodedWaiting()) return;
        queue_.insert(queue_.begin(), std::make_move_iterator(waiting_.begin()),
                      std::make_move_iterator(waiting_.end()));
        waiting_.clear();
    }

    std::size_t bandPixels_;
    std::size_t maxBytes_;
    bool rasterize_;
};

class ThreadedPreparer final : public QueuedPreparer {
public:
    ThreadedPreparer() : thread_([this] { run(); }) {}
    ~ThreadedPreparer() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wakeUp_.notify_all();
        thread_.join();
    }
    ThreadedPreparer(const ThreadedPreparer&) = delete;
    ThreadedPreparer& operator=(const ThreadedPreparer&) = delete;

private:
    void wake() override { wakeUp_.notify_all(); }
    void run() {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wakeUp_.wait(lock, [this] { return stop_ || workable(); });
                if (stop_) return;
            }
            workOne();
        }
    }

    std::condition_variable wakeUp_;
    bool stop_ = false;
    std::thread thread_;
};

class InlinePreparer final : public QueuedPreparer {
public:
    InlinePreparer(EventLoop& loop, InlinePreparing how)
        : QueuedPreparer(how.bandPixels, how.maxBytes, how.rasterize), loop_(loop), sliceMs_(how.sliceMs),
          mayWork_(std::move(how.mayWork)) {}
    ~InlinePreparer() override {
        if (timer_) loop_.cancel(timer_);
    }
    InlinePreparer(const InlinePreparer&) = delete;
    InlinePreparer& operator=(const InlinePreparer&) = delete;

private:
    // Everything runs on the loop's thread here, so the timer is armed under the lock safely.
    void wake() override { arm(1); }
    void arm(int inMs) {
        if (!timer_) timer_ = loop_.setTimeout(inMs, [this] { slice(); });
    }
    void slice() {
        timer_ = 0;
        if (mayWork_ && !mayWork_()) {
            arm(1); // at a later round
            return;
        }
        const std::int64_t start = loop_.nowMs();
        while (workOne() && loop_.nowMs() - start < sliceMs_) {
        }
        std::lock_guard lock(mutex_);
        if (workable() || decodedWaiting())
            wake();
        else if (!waiting_.empty())
            arm(kDecodePollMs); // a look now and then whether one of them became ready
    }

    static constexpr int kDecodePollMs = 16;
    EventLoop& loop_;
    int sliceMs_;
    std::function<bool()> mayWork_;
    TimerId timer_ = 0;
};

const SymbolDef* lookUp(const ArtLibrary& library, const std::string& symbol, bool readSoFar) {
    return readSoFar ? library.symbolDefRead(symbol) : library.symbolDef(symbol);
}

void collect(const ArtLibrary& library, const SymbolDef& def, double sx, double sy, int depth, bool readSoFar,
             std::set<Key>& seen, std::vector<DrawingRequest>& out) {
    if (depth > 32) return;
    for (const LayerDef& L : def.layers) {
        // At the layer's own scale (an animation that scales it passes through many sizes, each
        // rasterized when it plays).
        {
            const double lx = L.scaleX, ly = L.scaleY;
            const double cx = sx * lx, cy = sy * ly;
            if (L.kind == LayerDef::Kind::Drawing && L.image) {
                // As the picture takes it: the layer's size, else the drawing's own.
                const double w = L.width > 0 ? L.width : L.image->width();
                const double h = L.height > 0 ? L.height : L.image->height();
                DrawingRequest r{L.image, static_cast<int>(std::lround(std::abs(w * cx))),
                                 static_cast<int>(std::lround(std::abs(h * cy)))};
                if (r.w > 0 && r.h > 0 && seen.insert(keyOf(r)).second) out.push_back(std::move(r));
            } else if (L.kind == LayerDef::Kind::Symbol) {
                if (const SymbolDef* sub = lookUp(library, L.symbol, readSoFar))
                    collect(library, *sub, cx, cy, depth + 1, readSoFar, seen, out);
            }
        }
    }
}

} // namespace

DrawingPreparer* DrawingPreparer::installed() {
    return g_installed;
}

void DrawingPreparer::install(DrawingPreparer* preparer) {
    g_installed = preparer;
}

std::vector<DrawingRequest> DrawingPreparer::drawingsOf(const ArtLibrary& library, const std::string& symbol,
                                                        double scale, bool wholeManifest, bool readSoFar) {
    std::vector<DrawingRequest> out;
    std::set<Key> seen;
    const SymbolDef* def = lookUp(library, symbol, readSoFar);
    if (!def) return out;
    collect(library, *def, scale, scale, 0, readSoFar, seen, out);
    // (The names read the rest of a library read in steps.)
    if (wholeManifest)
        for (const std::string& name : library.symbolNames())
            if (const SymbolDef* other = library.symbolDef(name); other && other->manifest == def->manifest)
                collect(library, *other, scale, scale, 0, readSoFar, seen, out);
    return out;
}

std::unique_ptr<DrawingPreparer> makeThreadedDrawingPreparer() {
    return std::make_unique<ThreadedPreparer>();
}

std::unique_ptr<DrawingPreparer> makeInlineDrawingPreparer(EventLoop& loop, InlinePreparing how) {
    return std::make_unique<InlinePreparer>(loop, std::move(how));
}

} // namespace tav
