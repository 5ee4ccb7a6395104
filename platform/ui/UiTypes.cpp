/*
 * Makes the UI known by name: components and callable methods go into the shared TypeRegistry, and
 * a sprite loader goes into AssetLoaders. UiEvent later looks up scene calls in that registry, and
 * a method name it cannot find there is logged as an error instead of run.
 */
#include "platform/ui/UiTypes.h"

#include "platform/engine/AssetLoaders.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/HorizontalScrollSnap.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

void RegisterUiTypes() {
    auto& r = TypeRegistry::Instance();
    // These strings are what scene data refers to, so they must stay the same even if a C++ class
    // is renamed.
    r.RegisterComponent<RectTransform>("RectTransform");
    r.RegisterComponent<Canvas>("Canvas");
    r.RegisterComponent<CanvasGroup>("CanvasGroup");
    r.RegisterComponent<RectMask2D>("RectMask2D");
    r.RegisterComponent<Image>("Image");
    r.RegisterComponent<RawImage>("RawImage");
    r.RegisterComponent<Text>("Text");
    r.RegisterComponent<Button>("Button");
    r.RegisterComponent<Toggle>("Toggle");
    r.RegisterComponent<ToggleGroup>("ToggleGroup");
    r.RegisterComponent<Slider>("Slider");
    r.RegisterComponent<Dropdown>("Dropdown");
    r.RegisterComponent<ScrollRect>("ScrollRect");
    r.RegisterComponent<HorizontalScrollSnap>("HorizontalScrollSnap");

    r.RegisterMethod("NextScreen", &HorizontalScrollSnap::NextScreen);
    r.RegisterMethod("PreviousScreen", &HorizontalScrollSnap::PreviousScreen);
    r.RegisterMethod<HorizontalScrollSnap, int>("GoToScreen", &HorizontalScrollSnap::GoToScreen);
    // A scene call without an argument gets the event's value, so one toggle's onValueChanged can
    // drive another through this.
    r.RegisterMethod("SetIsOn", &Toggle::SetIsOn);
    r.RegisterMethod("SetValue", &Slider::SetValue);
    // Shares its name with the slider's method; the target of the call tells them apart.
    r.RegisterMethod("SetValue", &Dropdown::SetValue);
    r.RegisterMethod("Show", &Dropdown::Show);
    r.RegisterMethod("Hide", &Dropdown::Hide);

    AssetLoaders::Register<Sprite>(
        [](std::span<const uint8_t> bytes, const std::string& path, std::string& error) {
            return Sprite::FromImageBytes(bytes, path, error);
        });
}
