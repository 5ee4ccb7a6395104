// The whole frame while scene 1 plays on the assembled app: its shipped road
// (content/scripts/scene1.txt) headless at 540x1170, drawn by the software renderer (GL ES on
// llvmpipe: the camera image of the simulated room, the scene, the UI) at the medium tier
// (324x702) and at the high tier (405x877), and once without drawing. Each frame's wall time
// comes from the app's --frame-times; only the frames of the experience section count (the
// scene placed, its story, secrets, ending and replay). The app logic alone is story_bench's
// figure.
//
// Beside them, in the same run and while each road plays, a plain GL ES program draws what
// scene 1's frame draws at the medium tier's size: as many triangles in as many draws, two layers
// deep (the camera image under the scene), with one texture fetch, one directional light, a
// four-tap shadow lookup and an ambient term. The tiers' frames are given as multiples of it. Run:
// build/bench/scene1_frame_bench (pin it with taskset -c 0,1 to see two cores).
#include <GLES3/gl3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/GraphicsDevice.h"

namespace fs = std::filesystem;

namespace {

// What scene 1's frame draws at the medium tier (its renderer's statistics while it plays); the
// camera image lies under the scene, so every pixel is shaded about twice.
constexpr int kTriangles = 21156;
constexpr int kDraws = 61;
constexpr int kLayers = 2;

// Milliseconds of each experience frame, or none when the run failed. quality: the stored
// graphics tier (0 low, 1 medium, 2 high).
std::vector<double> PlayScene1(const std::string& app, const fs::path& work, bool render,
                               int quality) {
    const std::string name = std::string(render ? "drawn" : "undrawn") + std::to_string(quality);
    const fs::path data = work / name;
    const fs::path times = work / (name + ".txt");
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "data.json")
        << R"({"settingsData": {"sound": true, "hints": true, "autoPlay": false, "quality": )"
        << quality << "}}";
    const std::string command =
        app + " --headless --fast --screen 540x1170" + (render ? " --render" : "") + " --script " +
        (fs::path(app).parent_path().parent_path() / "share" / "kestrani" / "content" / "scripts" /
         "scene1.txt")
            .string() +
        " --data-dir " + data.string() + " --frame-times " + times.string() + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::vector<double> ms;
    std::ifstream in(times);
    std::string section;
    double frame = 0;
    while (in >> section >> frame)
        if (section == "Experience") ms.push_back(frame);
    return ms;
}

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
    };
    std::printf("%-34s %5zu frames  mean %7.2f ms  median %7.2f  p95 %7.2f  max %7.2f\n", what,
                ms.size(), sum / static_cast<double>(ms.size()), at(0.5), at(0.95), ms.back());
}

const char* kReferenceVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
uniform mat4 u_ObjectToClip;
uniform mat4 u_ObjectToShadow;
out vec3 v_Normal;
out vec2 v_UV;
out vec3 v_ShadowPos;
void main() {
    v_Normal = a_Normal;
    v_UV = a_UV;
    v_ShadowPos = (u_ObjectToShadow * vec4(a_Position, 1.0)).xyz;
    gl_Position = u_ObjectToClip * vec4(a_Position, 1.0);
}
)";

const char* kReferenceFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D u_Albedo;
uniform sampler2DShadow u_Shadow;
uniform vec3 u_LightDirection;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform float u_ShadowTexel;
in vec3 v_Normal;
in vec2 v_UV;
in vec3 v_ShadowPos;
out vec4 o_Color;
void main() {
    vec4 albedo = texture(u_Albedo, v_UV);
    float t = u_ShadowTexel;
    float lit = texture(u_Shadow, v_ShadowPos + vec3(-t, -t, 0.0)) +
                texture(u_Shadow, v_ShadowPos + vec3(t, -t, 0.0)) +
                texture(u_Shadow, v_ShadowPos + vec3(-t, t, 0.0)) +
                texture(u_Shadow, v_ShadowPos + vec3(t, t, 0.0));
    float ndl = max(dot(normalize(v_Normal), u_LightDirection), 0.0);
    o_Color = vec4(albedo.rgb * (u_Ambient + u_LightColor * ndl * lit * 0.25), albedo.a);
}
)";

GLuint Stage(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "reference shader: %s\n", log);
    }
    return s;
}

// The median of the plain program's frames at width x height (clear, the draws, wait for the
// rasteriser), drawn in short bursts for as long as `running` says, or a negative number
// without a graphics device.
double ReferenceFrame(int width, int height, const std::atomic<bool>& running) {
    HeadlessOptions options;
    options.width = width;
    options.height = height;
    std::string error;
    auto device = GraphicsDevice::CreateHeadless(options, &error);
    if (!device) {
        std::fprintf(stderr, "reference: no graphics device: %s\n", error.c_str());
        return -1;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, Stage(GL_VERTEX_SHADER, kReferenceVertex));
    glAttachShader(program, Stage(GL_FRAGMENT_SHADER, kReferenceFragment));
    glLinkProgram(program);
    glUseProgram(program);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float toShadow[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "u_ObjectToClip"), 1, GL_FALSE, identity);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_ObjectToShadow"), 1, GL_FALSE, toShadow);
    glUniform3f(glGetUniformLocation(program, "u_LightDirection"), 0.3f, 0.8f, 0.52f);
    glUniform3f(glGetUniformLocation(program, "u_LightColor"), 1.0f, 0.98f, 0.9f);
    glUniform3f(glGetUniformLocation(program, "u_Ambient"), 0.25f, 0.27f, 0.3f);
    glUniform1f(glGetUniformLocation(program, "u_ShadowTexel"), 1.5f / 1024);
    glUniform1i(glGetUniformLocation(program, "u_Albedo"), 0);
    glUniform1i(glGetUniformLocation(program, "u_Shadow"), 1);

    // A 256x256 mipmapped albedo and a 1024x1024 shadow map, half of it in shadow.
    GLuint albedo = 0, shadow = 0, shadowFbo = 0;
    glGenTextures(1, &albedo);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, albedo);
    std::vector<unsigned char> texels(256 * 256 * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<unsigned char>(i * 37);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenTextures(1, &shadow);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, 1024, 1024);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow, 0);
    glViewport(0, 0, 1024, 1024);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1024, 1024);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glScissor(0, 0, 512, 1024);
    glClearDepthf(0.2f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearDepthf(1);

    // The colour and depth target of the frame.
    GLuint fbo = 0, rb[2] = {};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);

    // Each layer covers the target in horizontal bands, one draw each; the nearer layer comes
    // last, so every pixel is shaded once per layer. Each band is a row of quads.
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    std::vector<std::pair<int, int>> draws;  // first index, index count
    const int perDraw = kTriangles / kDraws / 2 * 2;
    int extra = kTriangles - perDraw * kDraws;  // handed out two triangles at a time
    for (int layer = 0; layer < kLayers; ++layer) {
        const int bands = kDraws / kLayers + (layer < kDraws % kLayers ? 1 : 0);
        const float z = 0.5f - 0.25f * static_cast<float>(layer);
        for (int band = 0; band < bands; ++band) {
            int triangles = perDraw;
            if (extra > 0) {
                triangles += 2;
                extra -= 2;
            }
            const int quads = triangles / 2;
            const float y0 = -1 + 2.0f * static_cast<float>(band) / static_cast<float>(bands);
            const float y1 = -1 + 2.0f * static_cast<float>(band + 1) / static_cast<float>(bands);
            const auto base = static_cast<GLuint>(vertices.size() / 8);
            draws.emplace_back(static_cast<int>(indices.size()), quads * 6);
            for (int c = 0; c <= quads; ++c) {
                const float x = -1 + 2.0f * static_cast<float>(c) / static_cast<float>(quads);
                const float nx = 0.3f * x;
                for (float y : {y0, y1})
                    vertices.insert(vertices.end(),
                                    {x, y, z, nx, 0.4f, 0.9f, x * 0.5f + 0.5f, y * 0.5f + 0.5f});
            }
            for (int c = 0; c < quads; ++c) {
                const GLuint a = base + static_cast<GLuint>(c) * 2;
                indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
            }
        }
    }
    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    const int attributes[3][2] = {{3, 0}, {3, 3}, {2, 6}};  // size, offset in floats
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, attributes[a][0], GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<const void*>(attributes[a][1] * sizeof(float)));
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    std::vector<double> ms;
    for (int f = 0; running || ms.size() < 20; ++f) {
        // Four frames in each quarter of a second: beside the app, without crowding it out.
        if (f % 4 == 0 && f > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const auto t0 = std::chrono::steady_clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const auto& [first, count] : draws)
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<size_t>(first) * 4));
        glFinish();
        const auto t1 = std::chrono::steady_clock::now();
        if (f >= 5) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return Median(ms);
}

}  // namespace

int main() {
    const fs::path bench = fs::canonical("/proc/self/exe").parent_path();
    const std::string app = (bench.parent_path() / "bin" / "kestrani").string();
    const fs::path work =
        fs::temp_directory_path() / ("kestrani-scene1-frames-" + std::to_string(::getpid()));
    fs::create_directories(work);
    // The reference draws while each tier's road plays, so both sides of the ratio see the same
    // machine, however busy it gets.
    auto beside = [&](int quality, std::vector<double>& frames) {
        std::atomic<bool> running = true;
        std::thread road([&] {
            frames = PlayScene1(app, work, true, quality);
            running = false;
        });
        const double reference = ReferenceFrame(324, 702, running);
        road.join();
        return reference;
    };
    std::vector<double> medium, high;
    const double referenceMedium = beside(1, medium);
    const double referenceHigh = beside(2, high);
    const std::vector<double> undrawn = PlayScene1(app, work, false, 1);
    fs::remove_all(work);
    if (medium.empty() || high.empty() || undrawn.empty()) {
        std::fprintf(stderr, "scene 1's road failed (run it with --verbose to see why)\n");
        return 1;
    }
    if (referenceMedium <= 0 || referenceHigh <= 0) return 1;
    std::printf("scene 1 playing, 540x1170, whole frame on the main thread:\n");
    Report("medium tier, 324x702 (llvmpipe)", medium);
    Report("high tier, 405x877 (llvmpipe)", high);
    Report("nothing drawn", undrawn);
    std::printf(
        "plain GL ES reference, 324x702, %d draws, %d triangles, %d layers: median %.2f ms beside "
        "the medium tier, %.2f beside the high tier\n",
        kDraws, kTriangles, kLayers, referenceMedium, referenceHigh);
    std::printf("medium tier / reference  %.2fx  (target at most 1.5x)\n",
                Median(medium) / referenceMedium);
    std::printf("high tier / reference    %.2fx\n", Median(high) / referenceHigh);
    return 0;
}
