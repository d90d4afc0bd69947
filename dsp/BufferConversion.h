#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Conversions between the host's single-precision blocks and the double-precision
// chain. Each sample comes out as if added to a cleared destination, so a
// negative zero comes out as a positive one; the destination is marked not
// silent unless it is empty.

// Rounds every sample to single precision into a new buffer of the same size.
juce::AudioBuffer<float> convertDoubleBufferToFloat (const juce::AudioBuffer<double>& source);

// The same into a caller's buffer, which takes the source's size and reallocates
// only when it has never been that large.
void convertDoubleBufferToFloat (const juce::AudioBuffer<double>& source, juce::AudioBuffer<float>& destination);

// Widens every sample (exactly) into a new buffer of the same size.
juce::AudioBuffer<double> convertFlaotBufferToDouble (const juce::AudioBuffer<float>& source);

// The same into a caller's buffer, reallocating only when it has never been that large.
void convertFlaotBufferToDouble (const juce::AudioBuffer<float>& source, juce::AudioBuffer<double>& destination);
