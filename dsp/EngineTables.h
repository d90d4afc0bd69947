#pragma once

#include <juce_core/juce_core.h>

// Stepped tables of the compressor engine, indexed by the control's step.
// The shared constants header re-exports them for the rest of the program.
namespace Globals
{
inline const juce::Array<float> ratioPointsArray { 1.618033f, 2.61803f, 4.23606f, 6.85408f, 11.0901f, 22.1802f, 35.888f };

inline const juce::Array<float> ratioFeelPointsArray { 2.157377f, 3.23606f, 4.854099f, 6.472132f,
                                                       12.9442f,  25.888f,  51.776f };

inline const juce::Array<float> sideChainHpfPointsArray { 0.0f,   11.7488f, 19.035f, 30.757f, 49.75f,
                                                          65.148f, 80.575f, 130.24f, 214.63f, 346.68f };

inline const juce::Array<float> sideChainHpfFeelPointsArray { 0.0f,    12.706f, 20.49f,   25.34f,   53.63f,
                                                              70.229f, 86.777f, 140.409f, 231.369f, 373.696f };

// Only the first and last entries are read: the knee narrows linearly
// between them over the ratio steps.
inline const juce::Array<float> kneePointsArray { 0.0f, 1.112f, 2.912f, 4.712f, 12.0f };
} // namespace Globals
