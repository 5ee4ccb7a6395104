/*
 * Keeps the AR state of the running engine in one engine-owned record and moves it forward from a
 * platform-events hook. Registered sessions say whether AR is wanted, the provider does the device
 * work, and Pump joins the two: it settles the session state, starts or stops the provider,
 * updates it and then runs the stage listeners. Register and ResetSession also change the state,
 * outside the pump, through the same SetState, so listeners see one stream of changes. Access goes
 * through S(), which needs a running engine, while EnsurePump and Shutdown do nothing without one.
 */
#include "platform/xr/XRRuntime.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/os/CameraPermission.h"
#include "platform/xr/ARSession.h"

namespace {
struct RuntimeState {
    std::shared_ptr<XRProvider> provider;
    ARSessionState state = ARSessionState::None;
    NotTrackingReason reason = NotTrackingReason::None;
    Event<ARSessionStateChangedEventArgs> stateChanged;
    Event<> reset;
    std::vector<Ref<ARSession>> sessions;
    std::array<Event<>, static_cast<size_t>(XRRuntime::Stage::Count)> stages;
    bool availabilityChecked = false;
    // What the provider was last told; Pump calls SetRunning just when this differs from what it
    // wants now.
    bool running = false;
    // Last pump's answer from AnySessionEnabled, kept to spot the moment a session is switched on.
    bool wanted = false;
    std::function<bool()> permission;
};

// An engine's AR runtime: pumped in its platform events, gone (with the provider and the
// listeners) when the engine ends.
struct XRWorld final : EngineSubsystem {
    explicit XRWorld(Engine& engine) {
        engine.AddHook(FramePhase::PlatformEvents, [] { XRRuntime::Pump(); });
    }
    RuntimeState state;
};

// The running engine's, made on first use.
RuntimeState& S() {
    return Engine::Current().Subsystem<XRWorld>().state;
}

bool AnySessionEnabled() {
    auto& s = S();
    std::erase_if(s.sessions, [](const Ref<ARSession>& r) { return !r; });
    return std::any_of(s.sessions.begin(), s.sessions.end(),
                       [](const Ref<ARSession>& r) { return r->isActiveAndEnabled(); });
}
}  // namespace

void XRRuntime::SetProvider(std::shared_ptr<XRProvider> provider) {
    // A device replaced while running stops: it is no longer pumped or asked.
    if (S().provider && S().running && S().provider != provider) S().provider->SetRunning(false);
    S().provider = std::move(provider);
    S().availabilityChecked = false;
    // Cleared even for the same provider, so the next pump that wants AR calls SetRunning(true)
    // again.
    S().running = false;
    EnsurePump();
}

XRProvider* XRRuntime::provider() {
    return S().provider.get();
}
ARSessionState XRRuntime::sessionState() {
    return S().state;
}
NotTrackingReason XRRuntime::notTrackingReason() {
    return S().reason;
}
Event<ARSessionStateChangedEventArgs>& XRRuntime::sessionStateChanged() {
    return S().stateChanged;
}
Event<>& XRRuntime::sessionReset() {
    return S().reset;
}

void XRRuntime::SetCameraPermissionSource(std::function<bool()> source) {
    S().permission = std::move(source);
}
// The phone OS's permission unless a test put another source in.
bool XRRuntime::cameraPermissionGranted() {
    return S().permission ? S().permission() : CameraPermission::IsGranted();
}

void XRRuntime::Register(ARSession* session) {
    auto& s = S();
    if (std::none_of(s.sessions.begin(), s.sessions.end(),
                     [&](const Ref<ARSession>& r) { return r.get() == session; }))
        s.sessions.emplace_back(session);
    // Just the first session starts the check; in a later state a new session joins without one.
    if (s.state == ARSessionState::None) SetState(ARSessionState::CheckingAvailability);
    EnsurePump();
}

void XRRuntime::Unregister(ARSession* session) {
    std::erase_if(S().sessions, [&](const Ref<ARSession>& r) { return !r || r.get() == session; });
}

Connection XRRuntime::AddListener(Stage stage, FrameListener listener) {
    Connection connection =
        S().stages[static_cast<size_t>(stage)].Connect(Delegate<>(std::move(listener)));
    EnsurePump();
    return connection;
}

// The device is reset before listeners hear of it, and the state changes last, so a reset handler
// still reads SessionTracking if that was the state.
void XRRuntime::ResetSession() {
    auto& s = S();
    if (s.provider) {
        s.provider->Reset();
        s.reason = s.provider->notTrackingReason();
    }
    s.reset.Invoke();
    if (s.state == ARSessionState::SessionTracking) SetState(ARSessionState::SessionInitializing);
}

void XRRuntime::SetState(ARSessionState state) {
    auto& s = S();
    if (s.state == state) return;
    // Stored before the event is raised, so a handler that asks sessionState() gets the new value.
    s.state = state;
    s.stateChanged.Invoke({state});
}

void XRRuntime::Pump() {
    auto& s = S();
    const bool wanted = AnySessionEnabled();
    // Switching the session on is what asks the phone for the camera (the OS shows its dialog
    // once; a refusal stays until the settings page changes it).
    if (wanted && !s.wanted && !s.permission && !CameraPermission::IsGranted())
        CameraPermission::Request();
    s.wanted = wanted;
    // Availability is known one frame after the first session asked.
    if (s.state == ARSessionState::CheckingAvailability) {
        s.availabilityChecked = true;
        // Ready doesn't end the pump: with a provider and an enabled session the code below starts
        // the device and moves on to SessionInitializing or SessionTracking, so listeners get two
        // changes in one frame.
        SetState(s.provider ? ARSessionState::Ready : ARSessionState::Unsupported);
    }
    if (s.state == ARSessionState::Unsupported && s.provider) SetState(ARSessionState::Ready);
    if (!s.provider) {
        s.reason = s.state == ARSessionState::None ? NotTrackingReason::None
                                                   : NotTrackingReason::Unsupported;
        if (s.state != ARSessionState::None && s.state != ARSessionState::CheckingAvailability)
            SetState(ARSessionState::Unsupported);
        // Without a provider the stage listeners don't run either.
        return;
    }
    const bool run = wanted && s.state != ARSessionState::None &&
                     s.state != ARSessionState::CheckingAvailability;
    if (run != s.running) {
        s.running = run;
        s.provider->SetRunning(run);
    }
    if (run) s.provider->Update(Time::timeAsDouble(), Time::deltaTime());
    s.reason = s.provider->notTrackingReason();
    if (s.state == ARSessionState::Ready || s.state == ARSessionState::SessionInitializing ||
        s.state == ARSessionState::SessionTracking) {
        if (!run)
            SetState(ARSessionState::Ready);
        else
            SetState(s.provider->isTracking() ? ARSessionState::SessionTracking
                                              : ARSessionState::SessionInitializing);
    }
    for (const Event<>& stage : s.stages) stage.Invoke();
}

// Emptied in place: the subsystem and its hook stay, so later pumps run on a fresh state, and
// event references handed out earlier still point at live events.
void XRRuntime::Shutdown() {
    if (Engine* engine = Engine::CurrentOrNull())
        if (XRWorld* world = engine->FindSubsystem<XRWorld>()) world->state = RuntimeState{};
}

// Asking for the subsystem creates it, and its constructor is what installs the frame hook.
void XRRuntime::EnsurePump() {
    if (Engine* engine = Engine::CurrentOrNull()) engine->Subsystem<XRWorld>();
}
