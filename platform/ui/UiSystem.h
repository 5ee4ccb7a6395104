#pragma once
// The UI frame pass. Each frame, after input is applied and before anything updates, the loop
// brings every rect under an enabled canvas in line with its anchors and the screen, refreshes
// the controls' looks (tints, toggle marks, slider fills) and delivers pointer events. The
// renderer asks for the graphics in draw order after LateUpdate.
#include <vector>

class Canvas;
class Graphic;

class UiSystem {
public:
    static void UpdateLayout();
    // Canvases in drawing order: root canvases and nested ones that override sorting, by
    // sortingOrder, then creation order.
    static std::vector<Canvas*> SortedCanvases();
    // Every active, enabled graphic under those canvases, bottom first: canvas by canvas, and
    // within one depth first (parents under children, later siblings on top). Runs the layout
    // first and numbers each graphic's drawOrder.
    static std::vector<Graphic*> CollectGraphics();
};
