#pragma once
// The place of one object of a run, such as the art library or the property store.
//
// The run object (app/GameRun.h) holds one RunSlot for each such object, in the order
// the objects depend on each other; the objects' own accessors (ArtLibrary::instance()
// and the like) reach the slot of the current run through current(). An object is
// made on its first use, exactly as when it was class-wide, and ends with its slot,
// so the order of the slots in the run is the order of the teardown.
//
// A slot made while another slot of the same kind exists stands in for it until it
// ends (a test's run inside a wider one); slots may end in any order.
//
// While its slot ends an object can still reach itself through its accessor (a
// sound that stops may look its registry up). Using an accessor outside of any
// run is a programming error and throws std::logic_error.

#include <stdexcept>
#include <string>
#include <utility>

namespace tav {

template <class T> class RunSlot {
public:
    RunSlot() : previous_(current_) { current_ = this; }
    ~RunSlot() {
        if (value_) destroy_(value_); // still reachable while its destructor runs
        value_ = nullptr;
        unlink();
    }
    RunSlot(const RunSlot&) = delete;
    RunSlot& operator=(const RunSlot&) = delete;

    // The slot of the current run, or nullptr outside of any run.
    static RunSlot* current() { return current_; }

    // The slot of the current run; what names the object in the message when there is none.
    static RunSlot& require(const char* what) {
        if (!current_) throw std::logic_error(std::string(what) + " used outside of a run");
        return *current_;
    }

    // The object, made with make() (returning a T*, owned from then on) on first use.
    template <class Make> T& get(Make&& make) {
        if (!value_) {
            T* made = std::forward<Make>(make)();
            destroy_ = [](T* p) { delete p; }; // instantiated where T is complete
            value_ = made;
        }
        return *value_;
    }

    // The object when it has been made, else nullptr.
    T* peek() const { return value_; }

private:
    void unlink() {
        if (current_ == this) {
            current_ = previous_;
            return;
        }
        for (RunSlot* s = current_; s; s = s->previous_)
            if (s->previous_ == this) {
                s->previous_ = previous_;
                return;
            }
    }

    static inline RunSlot* current_ = nullptr;
    RunSlot* previous_;
    T* value_ = nullptr;
    void (*destroy_)(T*) = nullptr;
};

} // namespace tav
