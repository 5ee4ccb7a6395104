/*
 * Declares the one call that registers the placement component types.
 */
#pragma once
void RegisterPlacementTypes();
