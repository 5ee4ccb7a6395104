#pragma once
// The log capture of tests. An empty expected text is found in every line, so a test asking
// for one would check nothing: that is a mistake of the test and fails it.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/engine/Debug.h"

class TestLog : public LogCapture {
public:
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    int Count(std::string_view fragment) const {
        if (fragment.empty()) {
            ADD_FAILURE() << "an empty expected log text matches every line; name the text";
            return 0;
        }
        return LogCapture::Count(fragment);
    }
};
