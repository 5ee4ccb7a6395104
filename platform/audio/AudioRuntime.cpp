#include "platform/audio/AudioRuntime.h"

#include <map>

#include "platform/audio/AudioSource.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Json.h"
#include "platform/engine/TypeRegistry.h"

namespace {
// What outlives an engine: the chosen output and the mixer groups read from content.
struct Runtime {
    std::shared_ptr<AudioOutput> output;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>> groups;
    // Loaded clips still decoding on their workers.
    std::vector<std::weak_ptr<const AudioClip>> decoding;
};

Runtime& State() {
    static Runtime r;
    return r;
}

// Takes in the decodes that ended, so a body that failed is logged in the frame it ends,
// not only when its clip first plays.
void TakeInEndedDecodes() {
    std::erase_if(State().decoding, [](const std::weak_ptr<const AudioClip>& weak) {
        const std::shared_ptr<const AudioClip> clip = weak.lock();
        if (clip && !clip->DecodeEnded()) return false;
        if (clip) clip->Settle();
        return true;
    });
}

// The engine's mixing system, made on first use on the output chosen then; its sources die
// with the engine, and the next engine makes its own.
struct AudioWorld final : EngineSubsystem {
    explicit AudioWorld(Engine& engine) {
        engine.AddHook(FramePhase::PlatformEvents, [this] {
            TakeInEndedDecodes();
            if (system) system->Pump(Time::unscaledTime());
        });
    }
    std::unique_ptr<AudioSystem> system;
};
}  // namespace

AudioSystem& AudioRuntime::System() {
    auto& system = Engine::Current().Subsystem<AudioWorld>().system;
    if (!system) system = std::make_unique<AudioSystem>(State().output);
    return *system;
}

void AudioRuntime::UseOutput(std::shared_ptr<AudioOutput> output) {
    State().output = std::move(output);
    if (Engine* engine = Engine::CurrentOrNull())
        if (auto* world = engine->FindSubsystem<AudioWorld>()) world->system.reset();
}

std::shared_ptr<AudioOutput> AudioRuntime::Output() {
    return State().output;
}

// Finds or creates, so one name always gives the same object, whether it comes from code, a mixer
// file or a "mixer:" path.
std::shared_ptr<AudioMixerGroup> AudioRuntime::Group(const std::string& name) {
    auto& groups = State().groups;
    auto it = groups.find(name);
    if (it != groups.end()) return it->second;
    auto g = AudioMixerGroup::Create(name);
    g->path = "mixer:" + name;
    groups[name] = g;
    return g;
}

std::string AudioRuntime::LoadMixer(const std::string& path) {
    Result<std::string> text = ReadWholeFile<std::string>(path, kMaxWholeFileBytes);
    if (!text) return "cannot read the mixer file " + path;
    std::string error;
    Json doc = ParseJson(*text, error);
    if (!error.empty()) return path + ": " + error;
    if (!doc.contains("groups") || !doc["groups"].is_array())
        return path + ": expected {\"groups\": [...]}";
    for (const Json& g : doc["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
            return path + ": every group needs a name";
        auto group = Group(g["name"].get<std::string>());
        if (g.contains("volume") && g["volume"].is_number())
            group->SetVolume(g["volume"].get<float>());
        if (g.contains("parent") && g["parent"].is_string() &&
            !group->SetParent(Group(g["parent"].get<std::string>())))
            return path + ": group '" + group->Name() + "' would be its own ancestor";
    }
    return {};
}

bool AudioListener::pause() {
    return AudioRuntime::System().ListenerPaused();
}
void AudioListener::SetPause(bool paused) {
    AudioRuntime::System().SetListenerPaused(paused);
}
float AudioListener::volume() {
    return AudioRuntime::System().ListenerVolume();
}
void AudioListener::SetVolume(float v) {
    AudioRuntime::System().SetListenerVolume(v);
}

void RegisterAudioTypes() {
    TypeRegistry::Instance().RegisterComponent<AudioSource>("AudioSource");
    AssetLoaders::Register<AudioClip>([](std::span<const uint8_t> bytes, const std::string& path,
                                         std::string& error) -> std::shared_ptr<AudioClip> {
        // Scenes name their sounds among their fields; decoding them off the load path keeps
        // start-up short, and a voice waits for its clip only when it first plays.
        AudioClipResult r = AudioClip::LoadBytesDeferred(
            {bytes.begin(), bytes.end()}, std::filesystem::path(path).stem().string());
        if (!r) {
            error = r.error();
            return nullptr;
        }
        if (!(*r)->Decoded()) {
            State().decoding.push_back(*r);
            // Its frame hook takes the decode in, whether or not anything plays yet.
            if (Engine* engine = Engine::CurrentOrNull()) engine->Subsystem<AudioWorld>();
        }
        return std::const_pointer_cast<AudioClip>(*r);
    });
    AssetLoaders::RegisterScheme("mixer",
                                 [](const std::string& name, std::type_index type,
                                    std::string& error) -> std::shared_ptr<Asset> {
                                     if (type != std::type_index(typeid(AudioMixerGroup))) {
                                         error = "'mixer:" + name + "' is an output group";
                                         return nullptr;
                                     }
                                     return AudioRuntime::Group(name);
                                 });
}
