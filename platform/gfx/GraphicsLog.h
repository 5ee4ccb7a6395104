#pragma once
// Where the renderer reports problems (shader compile errors, bad files, GL errors). Goes to
// stderr until the host installs its own handler (the engine log, or a test capture).
#include <functional>
#include <string>

class GraphicsLog {
public:
    using Handler = std::function<void(const std::string& message)>;
    static void SetHandler(Handler handler);
    static void Write(const std::string& message);
};
