/*
 * Sets up the compressor's two followers and keeps 1/R in step with the ratio. prepare() passes
 * the spec to the followers, then clears them, and update() pushes the compressor's own times back
 * into both.
 */
#include "dsp/MCompressor.h"

template <typename SampleType>
MCompressor<SampleType>::MCompressor (juce::String compressorName) : name (std::move (compressorName))
{
    update();
}

template <typename SampleType>
MCompressor<SampleType>::~MCompressor() = default;

template <typename SampleType>
void MCompressor<SampleType>::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    for (auto& follower : followers)
        follower.prepare (spec);

    // 1/R also follows any ratio set before prepare().
    ratioInverse.store (1.0f / getRatio(), std::memory_order_relaxed);
    reset();
}

template <typename SampleType>
void MCompressor<SampleType>::reset() noexcept
{
    for (auto& follower : followers)
        follower.reset();
}

template <typename SampleType>
void MCompressor<SampleType>::clearIfNotFinite() noexcept
{
    for (auto& follower : followers)
        follower.clearIfNotFinite();
}

template <typename SampleType>
void MCompressor<SampleType>::update() noexcept
{
    ratioInverse.store (1.0f / getRatio(), std::memory_order_relaxed);

    for (auto& follower : followers)
    {
        // Each setter recomputes its coefficient at once.
        follower.setAttackTime (ownAttackTime);
        follower.setReleaseTime (ownReleaseTime);
    }
}

template class MCompressor<double>;
