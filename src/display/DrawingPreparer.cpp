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

// The queue both ways share: requests waiting, the one being rasterized, results waiting to be
// taken, and what was handed over. Every member is guarded by mutex_.
class QueuedPreparer : public DrawingPreparer {
public:
    void prepare(std::vector<DrawingRequest> requests) override {
        std::lock_guard lock(mutex_);
        queue_.clear();
        std::set<Key> seen;
        for (DrawingRequest& r : requests) {
            if (!r.image || r.w <= 0 || r.h <= 0) continue;
            const Key k = keyOf(r);
            if (!seen.insert(k).second || handed_.count(k) || ready_.count(k) || k == working_) continue;
            queue_.push_back(std::move(r));
        }
        if (!queue_.empty()) wake();
    }

    void takeReady(std::vector<Prepared>& out, std::size_t maxBytes) override {
        {
            std::lock_guard lock(mutex_);
            std::size_t bytes = 0;
            for (auto it = ready_.begin(); it != ready_.end() && (bytes == 0 || bytes < maxBytes);) {
                bytes += it->second.rgba.size() + 1;
                readyBytes_ -= it->second.rgba.size();
                handed_.insert(it->first);
                out.push_back(std::move(it->second));
                it = ready_.erase(it);
            }
            if (!out.empty() && !queue_.empty()) wake();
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
        for (auto it = queue_.begin(); it != queue_.end(); ++it)
            if (keyOf(*it) == k) {
                queue_.erase(it);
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
        return queue_.size() + (std::get<0>(working_) != 0 ? 1 : 0);
    }

protected:
    // Rasterizes the next queued drawing; false when none is queued or the results not taken yet
    // fill kMaxReadyBytes. Called with the lock free.
    bool workOne() {
        DrawingRequest r;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() || readyBytes_ >= kMaxReadyBytes) return false;
            r = std::move(queue_.front());
            queue_.pop_front();
            working_ = keyOf(r);
        }
        Prepared p;
        bool keep = r.image->ready();
        if (keep) {
            p.image = r.image->uid();
            p.w = r.w;
            p.h = r.h;
            p.ok = r.image->rasterize(r.w, r.h, p.rgba);
        }
        {
            std::lock_guard lock(mutex_);
            if (keep) {
                readyBytes_ += p.rgba.size();
                ready_.emplace(working_, std::move(p));
            }
            working_ = Key{0, 0, 0};
        }
        done_.notify_all();
        return true;
    }
    virtual void wake() = 0; // called with the lock held

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::deque<DrawingRequest> queue_;
    Key working_{0, 0, 0};
    std::map<Key, Prepared> ready_;
    std::size_t readyBytes_ = 0;
    std::set<Key> handed_;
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
                wakeUp_.wait(lock,
                             [this] { return stop_ || (!queue_.empty() && readyBytes_ < kMaxReadyBytes); });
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
    InlinePreparer(EventLoop& loop, int sliceMs) : loop_(loop), sliceMs_(sliceMs) {}
    ~InlinePreparer() override {
        if (timer_) loop_.cancel(timer_);
    }
    InlinePreparer(const InlinePreparer&) = delete;
    InlinePreparer& operator=(const InlinePreparer&) = delete;

private:
    // Everything runs on the loop's thread here, so the timer is armed under the lock safely.
    void wake() override {
        if (!timer_) timer_ = loop_.setTimeout(1, [this] { slice(); });
    }
    void slice() {
        timer_ = 0;
        const std::int64_t start = loop_.nowMs();
        while (workOne() && loop_.nowMs() - start < sliceMs_) {
        }
        std::lock_guard lock(mutex_);
        if (!queue_.empty() && readyBytes_ < kMaxReadyBytes) wake();
    }

    EventLoop& loop_;
    int sliceMs_;
    TimerId timer_ = 0;
};

void collect(const ArtLibrary& library, const SymbolDef& def, double sx, double sy, int depth,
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
                if (const SymbolDef* sub = library.symbolDef(L.symbol))
                    collect(library, *sub, cx, cy, depth + 1, seen, out);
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
                                                        double scale, bool wholeManifest) {
    std::vector<DrawingRequest> out;
    std::set<Key> seen;
    const SymbolDef* def = library.symbolDef(symbol);
    if (!def) return out;
    collect(library, *def, scale, scale, 0, seen, out);
    if (wholeManifest)
        for (const std::string& name : library.symbolNames())
            if (const SymbolDef* other = library.symbolDef(name); other && other->manifest == def->manifest)
                collect(library, *other, scale, scale, 0, seen, out);
    return out;
}

std::unique_ptr<DrawingPreparer> makeThreadedDrawingPreparer() {
    return std::make_unique<ThreadedPreparer>();
}

std::unique_ptr<DrawingPreparer> makeInlineDrawingPreparer(EventLoop& loop, int sliceMs) {
    return std::make_unique<InlinePreparer>(loop, sliceMs);
}

} // namespace tav
