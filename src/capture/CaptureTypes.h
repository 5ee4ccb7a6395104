#pragma once
// Registers the capture and share components and the share button's method.
void RegisterCaptureTypes();
