/*
 * Prepares the world that each rendering test runs in and builds its cameras, meshes and
 * materials. The constructor sets the screen size and installs a handler for graphics messages,
 * which the destructor takes off again. Tests add objects, run frames and then read pixels back,
 * so they see what the last drawing left in the target.
 */
#include "tests/platform/render/RenderFixture.h"

#include "platform/engine/AssetLoaders.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTypes.h"

RenderFixture::RenderFixture() {
    // A function-local static runs its initialiser once per program, so the types are registered
    // by the first fixture only.
    static const bool registered = [] {
        RegisterRenderTypes();
        return true;
    }();
    (void)registered;
    AssetLoaders::ClearFileCache();
    engine->screen().width = kScreen;
    engine->screen().height = kScreen;
    SceneRenderer::EnsureHooked();
    GraphicsLog::SetHandler(FailOnGraphicsMessage);
}

RenderFixture::~RenderFixture() {
    GraphicsLog::SetHandler(nullptr);
}

Camera* RenderFixture::AddCamera(glm::vec3 position, glm::vec4 clear, const std::string& tag) {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag(tag);
    go->transform()->SetPosition(position);
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = clear;
    // From the default distance of 3 this view reaches about 3 x tan(20 degrees) = 1.09 units to
    // each side of the origin, which leaves background in the corners.
    cam->fieldOfView = 40;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 50;
    return cam;
}

MeshRenderer* RenderFixture::AddMesh(PrimitiveType type, glm::vec3 position,
                                     std::shared_ptr<Material> material) {
    GameObject* go = GameObject::Create("Mesh");
    go->transform()->SetPosition(position);
    go->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(type);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
}

std::shared_ptr<Material> RenderFixture::Colour(glm::vec4 rgba, const char* shader) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(rgba);
    return m;
}

void RenderFixture::ClearScene() {
    // Roots are gathered first, so the engine's object list is not being walked while objects are
    // destroyed.
    std::vector<GameObject*> roots;
    for (auto& go : engine->objects())
        if (!go->transform()->parent()) roots.push_back(go.get());
    for (GameObject* go : roots) DestroyImmediate(go);
}

Texture2D RenderFixture::ScreenPixels() {
    // The 1 x 1 size is a placeholder that ReadPixels replaces; the null source below means the
    // screen.
    Texture2D out(1, 1);
    std::string error;
    EXPECT_TRUE(Graphics::ReadPixels(nullptr, out, &error)) << error;
    return out;
}

Texture2D RenderFixture::Read(const std::shared_ptr<RenderTexture>& target) {
    Texture2D out(1, 1);
    std::string error;
    EXPECT_TRUE(Graphics::ReadPixels(target.get(), out, &error)) << error;
    return out;
}

GraphicsLogQuiet::GraphicsLogQuiet() {
    GraphicsLog::SetHandler([](const std::string&) {});
}

GraphicsLogQuiet::~GraphicsLogQuiet() {
    GraphicsLog::SetHandler(FailOnGraphicsMessage);
}

glm::ivec4 Px(const Texture2D& t, int x, int y) {
    return glm::ivec4(t.GetPixel32(x, y));
}
