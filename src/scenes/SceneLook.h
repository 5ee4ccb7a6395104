#pragma once
// A scene pack's day and night looks: two groups of lights (and anything else that differs),
// one of which is active, chosen once at wake by the phone's clock (night from nightHourStart
// until nightHourEnd, as the lighting manager counts it), with the matching ambient light.
// It is applied again on the first frame, so what was set up after the scene woke (a preview
// stage) is brought in line. With `ownsMainLight` the scene's own directional light is the
// only one: any other directional light (a stage's sun) is off while the scene lives.
// Main thread only.
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "src/render/TimeOfDay.h"

class Light;

class SceneLook : public Behaviour {
public:
    Ref<GameObject> Day;
    Ref<GameObject> Night;
    int nightHourStart = Vexo::Kestrani::kNightHourStart;
    int nightHourEnd = Vexo::Kestrani::kNightHourEnd;
    bool ownsMainLight = true;
    glm::vec4 dayAmbientSky{0.62f, 0.70f, 0.82f, 1}, dayAmbientEquator{0.58f, 0.60f, 0.66f, 1},
        dayAmbientGround{0.42f, 0.40f, 0.42f, 1};
    glm::vec4 nightAmbientSky{0.30f, 0.36f, 0.62f, 1}, nightAmbientEquator{0.22f, 0.25f, 0.42f, 1},
        nightAmbientGround{0.12f, 0.12f, 0.20f, 1};

    Vexo::Kestrani::TimeType current = Vexo::Kestrani::TimeType::Day;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Apply(Vexo::Kestrani::TimeType time);

    template <class V>
    void Fields(V& v) {
        v("Day", Day);
        v("Night", Night);
        v("nightHourStart", nightHourStart);
        v("nightHourEnd", nightHourEnd);
        v("ownsMainLight", ownsMainLight);
        v("dayAmbientSky", dayAmbientSky);
        v("dayAmbientEquator", dayAmbientEquator);
        v("dayAmbientGround", dayAmbientGround);
        v("nightAmbientSky", nightAmbientSky);
        v("nightAmbientEquator", nightAmbientEquator);
        v("nightAmbientGround", nightAmbientGround);
    }

private:
    std::vector<Ref<Light>> silenced_;
};

void RegisterSceneTypes();
