#pragma once
// A manager with one probe section per section type (all of them under one parent), the
// section changes it raises, and recorders on the tracking and AR session hooks.
#include <string>
#include <vector>

#include "platform/xr/ScriptedXRProvider.h"
#include "src/app/UXManager.h"
#include "src/ar/TrackingManager.h"
#include "src/main/AppHooks.h"
#include "tests/src/app/SectionProbe.h"
#include "tests/support/EngineFixture.h"

using Strings = std::vector<std::string>;

class FlowFixture : public EngineFixture {
protected:
    using SectionType = Vexo::SectionType;

    FlowFixture() {
        root = GameObject::Create("Sections");
        ux = GameObject::Create("UXManager")->AddComponent<Vexo::UXManager>();
        for (size_t i = 0; i < Vexo::kSectionTypeNames.size(); ++i) {
            auto type = static_cast<SectionType>(i);
            GameObject* go = GameObject::Create(Vexo::ToString(type));
            go->transform()->SetParent(root->transform());
            auto* probe = go->AddComponent<SectionProbe>();
            probe->type = type;
            probe->journal = &journal;
            ux->sectionControllers.emplace_back(probe);
        }
        changed = ux->SectionChanged.Add([this](SectionType s) { changes.push_back(s); });
        // The real tracking service and session toggle, attached as in the app, over a
        // hand-driven device whose resets show the session being switched off.
        AttachFlowHooks();
        auto device = std::make_shared<ScriptedXRProvider>();
        device->onReset = [this] { session.push_back("session:off"); };
        XRRuntime::SetProvider(device);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        GameObject::Create("ARSession")->AddComponent<ARSession>();
        Vexo::AR::TrackingManager::Instance()->ShouldBeTrackingUpdated.Add(
            [this](bool on) { session.push_back(std::string("tracking:") + (on ? "on" : "off")); });
    }
    ~FlowFixture() override {
        if (ux) ux->SectionChanged -= changed;
    }

    SectionProbe* Probe(SectionType type) {
        for (auto& c : ux->sectionControllers)
            if (c && c->GetSectionType() == type) return static_cast<SectionProbe*>(c.get());
        return nullptr;
    }
    void RemoveController(SectionType type) {
        std::erase_if(ux->sectionControllers, [&](auto& c) { return c->GetSectionType() == type; });
    }
    // The first frame (the manager enters Loading), then straight to `section`.
    void EnterSection(SectionType section) {
        RunFrames(1);
        if (section != SectionType::Loading) ux->GoToSection(section);
        journal.clear();
        changes.clear();
        log.Clear();
    }
    bool HasWarning(const std::string& text) const {
        for (const LogLine& l : log.lines())
            if (l.type == LogType::Warning && l.text == text) return true;
        return false;
    }

    GameObject* root = nullptr;
    Vexo::UXManager* ux = nullptr;
    std::vector<std::string> journal;
    std::vector<SectionType> changes;
    std::vector<std::string> session;
    Delegate<SectionType> changed;
};
