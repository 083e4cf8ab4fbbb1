#pragma once
// Where the keyboard's presses go: a stack of handlers, the topmost first. An
// overlay over the page (a panel, a help page) binds a handler while it is
// open; the first handler that takes a press ends its way down. The shell asks
// the router before the current page, so whatever is shown on top answers
// first (for example Esc closing it).

#include "platform/KeyPress.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tav {

class KeyRouter {
public:
    // True when the press was taken.
    using Handler = std::function<bool(const KeyPress&)>;

    // A handler bound for as long as its binding lives.
    class Binding {
    public:
        Binding() = default;
        ~Binding() { release(); }
        Binding(Binding&& other) noexcept;
        Binding& operator=(Binding&& other) noexcept;
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
        void release();
        bool bound() const { return router_ != nullptr; }

    private:
        friend class KeyRouter;
        Binding(KeyRouter* router, std::uint64_t id) : router_(router), id_(id) {}
        KeyRouter* router_ = nullptr;
        std::uint64_t id_ = 0;
    };

    KeyRouter() = default;
    ~KeyRouter() = default;
    KeyRouter(const KeyRouter&) = delete;
    KeyRouter& operator=(const KeyRouter&) = delete;

    // Puts the handler on top. Every binding is released before the router ends.
    [[nodiscard]] Binding bind(Handler handler);
    // Offers the press to the handlers, topmost first; true when one took it. A
    // handler may bind or release handlers (its own too) while it runs.
    bool dispatch(const KeyPress& key);
    std::size_t size() const { return handlers_.size(); }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    void remove(std::uint64_t id);

    std::vector<Entry> handlers_;
    std::uint64_t nextId_ = 1;
};

} // namespace tav
