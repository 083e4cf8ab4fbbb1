#pragma once
// A list of types and the compile-time walks over it that the title catalog uses.

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace tav {

template <class... Ts> struct TypeList { static constexpr std::size_t size = sizeof...(Ts); };

// Calls fn.template operator()<T>() for every T of the list, in order.
template <class... Ts, class Fn> constexpr void forEachType(TypeList<Ts...>, Fn&& fn) {
    (fn.template operator()<Ts>(), ...);
}

// The game ids of a list of title maths (T::params.gameId), in list order.
template <class... Ts> constexpr std::array<int, sizeof...(Ts)> mathIdsOf(TypeList<Ts...>) {
    return {Ts::params.gameId...};
}

// The game ids of a list of page classes (T::kGameId), in list order.
template <class... Ts> constexpr std::array<int, sizeof...(Ts)> pageIdsOf(TypeList<Ts...>) {
    return {Ts::kGameId...};
}

// Whether no id appears twice.
template <std::size_t N> constexpr bool idsDistinct(std::array<int, N> ids) {
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

// The ids from the smallest up.
template <std::size_t N> constexpr std::array<int, N> idsSorted(std::array<int, N> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace tav
