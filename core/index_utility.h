#pragma once
// Index arithmetic over arrays and lists: clamping, bounds, and stepping with wrap-around.
// `items` is anything with a size (std::vector, std::array, std::span); only its length is read.
// An empty container has length 0, so its "last" index is -1.

#include <iterator>

namespace game {

struct IndexUtility {
    template <class C>
    static int Length(const C& items) {
        return static_cast<int>(std::size(items));
    }

    // value kept inside 0 .. length - 1.
    template <class C>
    static int Clamp(const C& items, int value) {
        if (value < 0) {
            return 0;
        }
        return value > Last(items) ? Last(items) : value;
    }

    template <class C>
    static bool OutOfBounds(const C& items, int index) {
        return index < 0 || index > Last(items);
    }

    template <class C>
    static int Last(const C& items) {
        return Length(items) - 1;
    }

    // The next index, back to 0 after the last.
    template <class C>
    static int Add(int index, const C& items) {
        return index + 1 > Last(items) ? 0 : index + 1;
    }

    // The previous index, round to the last before 0.
    template <class C>
    static int Remove(int index, const C& items) {
        return index - 1 < 0 ? Last(items) : index - 1;
    }

    // Whether one step to the left or right stays inside.
    static bool Left(int index) { return index - 1 >= 0; }
    template <class C>
    static bool Right(int index, const C& items) {
        return index + 1 <= Last(items);
    }

    // Whether `spaces` steps to the left or right stay inside.
    template <class C>
    static bool Left(const C& /*items*/, int index, int spaces) {
        return index - spaces >= 0;
    }
    template <class C>
    static bool Right(const C& items, int index, int spaces) {
        return index + spaces <= Last(items);
    }
};

} // namespace game
