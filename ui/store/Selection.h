#pragma once

#include "ui/core/Value.h"

#include <optional>
#include <tuple>

namespace rq::store {

// Subscribers are told only when their selection is no longer the same: identity for values,
// plain equality for scalars and text.
inline bool isSameSelection(const core::Value &a, const core::Value &b)
{
    return a.isSameAs(b);
}

template<typename T>
bool isSameSelection(const T &a, const T &b)
{
    return a == b;
}

template<typename T>
bool isSameSelection(const std::optional<T> &a, const std::optional<T> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a.has_value() || isSameSelection(*a, *b);
}

template<typename... T>
bool isSameSelection(const std::tuple<T...> &a, const std::tuple<T...> &b)
{
    return std::apply(
        [&](const auto &...left) {
            return std::apply([&](const auto &...right) { return (isSameSelection(left, right) && ...); }, b);
        },
        a);
}

} // namespace rq::store
