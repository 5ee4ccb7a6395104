/*
 * Lists a queue's elements as text without popping or copying them; a queue of 7 and 9 gives
 * "Queue:", "0: 7" and "1: 9" on separate lines.
 */
#pragma once
#include <deque>
#include <queue>
#include <sstream>
#include <string>

class QueueExtensions {
public:
    // "Queue:" then "\n<i>: <element>" for each element, front first.
    template <class T, class C>
    static std::string Description(const std::queue<T, C>& q) {
        // std::queue holds its container in the protected member c. A derived struct may name it,
        // and the member pointer then reads it from a plain queue.
        struct Open : std::queue<T, C> {
            static const C& Items(const std::queue<T, C>& q) { return q.*(&Open::c); }
        };
        std::ostringstream out;
        out << "Queue:";
        int i = 0;
        for (const T& e : Open::Items(q)) out << "\n" << i++ << ": " << e;
        return out.str();
    }
};
