/*
 * Lets tests compare the order of hooks across objects, since all probes append to one list that
 * lasts for the whole process and keeps its entries until a test clears it.
 */
#pragma once
// A behaviour that records its lifecycle calls as "hook:name" into a shared list.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

inline std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public Behaviour {
public:
    // Reads the name when the hook runs, so an object called Child gives "awake:Child".
    void Record(const char* hook) { ProbeLog().push_back(std::string(hook) + ":" + name()); }
    void Awake() override { Record("awake"); }
    void OnEnable() override { Record("enable"); }
    void Start() override { Record("start"); }
    void FixedUpdate() override { Record("fixed"); }
    void Update() override { Record("update"); }
    void LateUpdate() override { Record("late"); }
    void OnDisable() override { Record("disable"); }
    void OnDestroy() override { Record("destroy"); }
    // One hook yields two different entries, depending on the flag.
    void OnApplicationPause(bool p) override { Record(p ? "pause" : "resume"); }
};
