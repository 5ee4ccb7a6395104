#pragma once
// A world with a 400 x 800 screen and helpers to build UI trees and move a finger over them.
#include <glm/glm.hpp>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

class UiFixture : public EngineFixture {
protected:
    UiFixture();

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 800;
    static constexpr int kFinger = 3;

    // A root canvas covering the screen at scale 1, so layout units are pixels.
    RectTransform* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0);
    // A centred element of `size` at `position` from its parent's centre.
    RectTransform* MakeRect(const std::string& name, RectTransform* parent, glm::vec2 position,
                            glm::vec2 size);
    // The same with an image, so it takes pointers.
    Image* MakeImage(const std::string& name, RectTransform* parent, glm::vec2 position,
                     glm::vec2 size);
    template <class T>
    T* Add(RectTransform* rt) {
        return rt->gameObject()->AddComponent<T>();
    }

    // One frame each.
    void Press(glm::vec2 p, int finger = kFinger);
    void MoveTo(glm::vec2 p, int finger = kFinger);
    void Release(glm::vec2 p, int finger = kFinger);
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }
    // Press at `from`, move in `steps` frames to `to`, release there.
    void Swipe(glm::vec2 from, glm::vec2 to, int steps = 5);
    void Frame() { RunFrames(1); }
};
