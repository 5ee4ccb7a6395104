#pragma once
// Registers the menu's components, records and scene-callable methods, and the card shader.
void RegisterMenuTypes();
