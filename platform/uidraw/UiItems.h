#pragma once
// One UI graphic (or debug-GUI button) as overlay items. Graphics lined up with the screen
// keep their pixel rect; rotated or skewed ones are drawn from their local rect through their
// transform. Text is set at its on-screen pixel size, so glyphs stay crisp at any canvas scale.
#include <vector>

#include "platform/gfx/RenderFrame.h"

class Graphic;
struct GuiButtonRecord;

namespace UiItems {
void Append(const Graphic& graphic, std::vector<UiItem>& out);
// Background and label; a style without a font size gets one for the screen's height.
void Append(const GuiButtonRecord& button, float screenHeight, std::vector<UiItem>& out);
float DefaultGuiFontSize(float screenHeight);
}  // namespace UiItems
