#pragma once

#include <juce_core/juce_core.h>

// One random generator per thread: the audio thread's ratio drift and the
// message thread's colour drift must never share generator state.
juce::Random& threadRandom();

// A uniform value in [0, 0.01): an integer below 10000 scaled down twice.
double threadRandomDrift();
