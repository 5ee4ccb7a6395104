#pragma once
// Registers the story components, the methods scene callback lists call, and the animator
// state behaviour.
void RegisterExperienceTypes();
