#include "host/HostedPlugin.h"

#include <cmath>

using namespace host_testing;

namespace
{
// Noise bursts with silent gaps on main and sidechain, the gaps at other
// times on each: tails fading into silence are where subnormal numbers show.
juce::AudioBuffer<float> burstsAndSilence (double sampleRate, int length, juce::Random& random)
{
    juce::AudioBuffer<float> signal (4, length);
    const auto segment = static_cast<int> (sampleRate * 0.05);

    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < length; ++i)
        {
            const auto sounding = ((i + channel / 2 * segment / 2) / segment) % 2 == 0;
            signal.setSample (channel, i, sounding ? 0.8f * (2.0f * random.nextFloat() - 1.0f) : 0.0f);
        }

    return signal;
}

// Index of the first sample that is not a normal number or zero, or -1.
int firstAbnormalSample (const juce::AudioBuffer<float>& audio, int channel)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto kind = std::fpclassify (audio.getSample (channel, i));
        if (kind != FP_NORMAL && kind != FP_ZERO)
            return i;
    }

    return -1;
}

using FormatAndRate = std::tuple<Format, double>;

class HostedAutomation : public ::testing::TestWithParam<FormatAndRate>
{
};

// Hosts automate every parameter, change block sizes from one block to the
// next and run at any rate: the output must stay made of ordinary numbers.
TEST_P (HostedAutomation, RandomAutomationAtAnyBlockSizeLeavesOnlyOrdinaryNumbers)
{
    const auto [format, sampleRate] = GetParam();
    constexpr int largestBlock = 1024;
    constexpr int automationInterval = 32;

    // 0 stands for a new random size for every block.
    for (const auto blockSize : {1, 7, 32, 33, 256, largestBlock, 0})
    {
        SCOPED_TRACE ("block size " + juce::String (blockSize));
        juce::Random random (blockSize + 1);
        auto plugin = loadPlugin (format, sampleRate, largestBlock);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (sampleRate, largestBlock);

        const auto input = burstsAndSilence (sampleRate, static_cast<int> (sampleRate / 4), random);
        int nextChange = 0;
        const auto automate = [&] (int start, int)
        {
            if (start < nextChange)
                return;

            for (auto* parameter : plugin->getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());
            nextChange = start + automationInterval;
        };
        const auto nextBlockSize = [&] { return blockSize > 0 ? blockSize : 1 + random.nextInt (largestBlock); };

        const auto output = processInBlocks (*plugin, input, largestBlock, nextBlockSize, automate);

        for (int channel = 0; channel < output.getNumChannels(); ++channel)
            EXPECT_EQ (firstAbnormalSample (output, channel), -1) << "channel " << channel;
    }
}

std::string formatAndRateName (const ::testing::TestParamInfo<FormatAndRate>& info)
{
    return nameOf (std::get<0> (info.param)) + "_" + std::to_string (static_cast<int> (std::get<1> (info.param)));
}

INSTANTIATE_TEST_SUITE_P (FormatsAndRates, HostedAutomation,
                          ::testing::Combine (bothFormats, ::testing::Values (44100.0, 48000.0, 96000.0)),
                          formatAndRateName);
} // namespace
