#pragma once
// Sources of the built-in shaders, in the @-directive format of Shader::Parse.
#include <string_view>
#include <vector>

namespace detail {
const std::vector<std::string_view>& BuiltinShaderSources();
}
