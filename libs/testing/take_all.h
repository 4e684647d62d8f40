// Empties a queue that hands out one element per call of Get(element) that answers true (or non-zero), such as the link
// library's report queues, into a list in the order it gave them.
#pragma once

#include <type_traits>
#include <vector>

namespace test_util {

namespace detail {
template <typename Result, typename Class, typename Element>
Element element_of(Result (Class::*)(Element&));
}  // namespace detail

template <typename Queue>
auto TakeAll(Queue& queue)
{
    using Element = decltype(detail::element_of(&Queue::Get));
    std::vector<Element> taken;
    Element element{};
    while (queue.Get(element))
        taken.push_back(element);
    return taken;
}

}  // namespace test_util
