#pragma once
// The AR platform's frame pump. Once per frame, before any behaviour updates, it moves the
// session along its states, advances the device (the provider) while the session runs, and
// hands what changed to the live AR components: the session state, then camera frames, then
// plane changes, then anchors, then environment depth. Everything happens on the main thread; a
// session state change is raised inside this pump, never from another thread.
//
// The provider is set by whoever assembles the run (the host, a test) after the engine exists;
// without one every session reports Unsupported. Everything here belongs to the running
// engine: two engines have separate runtimes, and an engine's ends with it.
#include <functional>
#include <memory>

#include "platform/engine/Event.h"
#include "platform/xr/XRProvider.h"

class ARSession;

struct ARSessionStateChangedEventArgs {
    ARSessionState state;
};

class XRRuntime {
public:
    static void SetProvider(std::shared_ptr<XRProvider> provider);
    static XRProvider* provider();

    static ARSessionState sessionState();
    static NotTrackingReason notTrackingReason();
    static Event<ARSessionStateChangedEventArgs>& sessionStateChanged();
    // Raised when the session was reset (anchors go).
    static Event<>& sessionReset();

    // The camera permission: the phone OS's (platform/os) unless a source is set (tests).
    static void SetCameraPermissionSource(std::function<bool()> source);
    static bool cameraPermissionGranted();

    // Components take part while enabled.
    static void Register(ARSession* session);
    static void Unregister(ARSession* session);
    using FrameListener = std::function<void()>;
    // The stages of a pump after the device advanced, in the order they run: anchors after the
    // planes, so an anchor on a plane reads this frame's plane pose.
    enum class Stage { Camera, Planes, Anchors, Occlusion, Count };
    // Runs in its stage each pump, after the listeners added before it, until the connection
    // ends (a component keeps it as a member). One that ends mid-pump is not called again.
    [[nodiscard]] static Connection AddListener(Stage stage, FrameListener listener);

    // Runs the pump now (tests that have no frame loop of their own call Frame instead).
    static void Pump();
    // Discards session state and listeners (engine shutdown).
    static void Shutdown();
    // The session asked for a reset; takes effect on the device at once.
    static void ResetSession();

private:
    static void EnsurePump();
    static void SetState(ARSessionState state);
};
