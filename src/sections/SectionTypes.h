#pragma once
// Registers the onboarding sections' components and scene-callable methods.
void RegisterSectionTypes();
