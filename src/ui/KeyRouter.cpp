#include "ui/KeyRouter.h"

#include <algorithm>

namespace tav {

KeyRouter::Binding::Binding(Binding&& other) noexcept : router_(other.router_), id_(other.id_) {
    other.router_ = nullptr;
}

KeyRouter::Binding& KeyRouter::Binding::operator=(Binding&& other) noexcept {
    if (this != &other) {
        release();
        router_ = other.router_;
        id_ = other.id_;
        other.router_ = nullptr;
    }
    return *this;
}

void KeyRouter::Binding::release() {
    if (router_) router_->remove(id_);
    router_ = nullptr;
}

KeyRouter::Binding KeyRouter::bind(Handler handler) {
    const std::uint64_t id = nextId_++;
    handlers_.push_back(Entry{id, std::move(handler)});
    return Binding(this, id);
}

void KeyRouter::remove(std::uint64_t id) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
    if (it != handlers_.end()) handlers_.erase(it);
}

bool KeyRouter::dispatch(const KeyPress& key) {
    // The ids on offer now, topmost first: handlers bound while this press travels
    // do not see it, and one released on the way is skipped.
    std::vector<std::uint64_t> ids;
    ids.reserve(handlers_.size());
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) ids.push_back(it->id);
    for (std::uint64_t id : ids) {
        auto it =
            std::find_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == handlers_.end()) continue;
        Handler handler = it->handler; // the handler may release itself while it runs
        if (handler(key)) return true;
    }
    return false;
}

} // namespace tav
