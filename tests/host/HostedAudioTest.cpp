/*
 * Checks that the plug-in, loaded through a host format, renders the same audio as the processor
 * does when a reference renderer runs it in a child process. Each case builds a four-channel test
 * signal (stereo main, then stereo sidechain) and writes it to a temporary WAV file. The renderer
 * gets the block size and the settings on its command line; the hosted instance gets the same
 * settings and processes the input in blocks of that size. The two outputs are aligned by each
 * one's own reported latency and compared as a residual energy ratio in dB. Further tests check
 * that the host's bypass returns the input delayed by exactly the latency, and that the sidechain,
 * not the main signal, drives the gain reduction.
 */
#include "host/HostedPlugin.h"
#include "host/ReferenceAudio.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace host_testing;

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Main: two tones per channel (none low enough for the colour stages' drift
// to matter) under a slow swell; sidechain: a tone in bursts four times a
// second, on both sidechain channels.
juce::AudioBuffer<float> musicWithSidechain (double sampleRate, int length)
{
    // Channels 0 and 1 are the main input and 2 and 3 the sidechain, which matches the plug-in's
    // four input channels.
    juce::AudioBuffer<float> signal (4, length);
    const auto rate = static_cast<float> (sampleRate);

    for (int i = 0; i < length; ++i)
    {
        const auto t = static_cast<float> (i) / rate;
        // The swell runs from 0.1 to 1.0 and back 1.3 times a second, so channel 0 peaks at most
        // at 0.55 and channel 1 at 0.55.
        const auto swell = 0.55f + 0.45f * std::sin (twoPi * 1.3f * t);
        signal.setSample (0, i,
                          swell * (0.35f * std::sin (twoPi * 440.0f * t) + 0.2f * std::sin (twoPi * 1250.0f * t)));
        signal.setSample (1, i,
                          swell * (0.3f * std::sin (twoPi * 554.0f * t) + 0.25f * std::sin (twoPi * 2100.0f * t)));

        // The burst is on while the fractional part of t*4 is below one half, so it is on for 125
        // ms of every 250 ms: at t = 0.1 the value is 0.4 (on), and at t = 0.15 it is 0.6 (off).
        const auto burst = std::fmod (t * 4.0f, 1.0f) < 0.5f ? 0.8f : 0.0f;
        signal.setSample (2, i, burst * std::sin (twoPi * 900.0f * t));
        signal.setSample (3, i, burst * std::sin (twoPi * 900.0f * t));
    }

    return signal;
}

struct Rendered
{
    juce::AudioBuffer<float> audio;
    // A failed render returns this default, with empty audio and a latency of -1, so the
    // sample-count assertions in the test stop the case.
    int latency = -1;
};

// The same input and settings rendered by the processor in-process, in a
// child process running the reference renderer.
Rendered renderReference (const juce::AudioBuffer<float>& input, double sampleRate, int blockSize,
                          const std::vector<Setting>& settings)
{
    juce::TemporaryFile inputFile (".wav");
    juce::TemporaryFile outputFile (".wav");
    if (!reference_audio::write (inputFile.getFile(), input, sampleRate))
    {
        ADD_FAILURE() << "cannot write " << inputFile.getFile().getFullPathName();
        return {};
    }

    // The arguments are the renderer, the input path, the output path, the block size and one
    // identifier=realValue argument per setting, in the settings' order.
    juce::StringArray command{MORVANE_REFERENCE_RENDERER, inputFile.getFile().getFullPathName(),
                              outputFile.getFile().getFullPathName(), juce::String (blockSize)};
    for (const auto& setting : settings)
        command.add (juce::String (setting.identifier) + "=" + juce::String (setting.realValue));

    juce::ChildProcess renderer;
    if (!renderer.start (command))
    {
        ADD_FAILURE() << "cannot start " << MORVANE_REFERENCE_RENDERER;
        return {};
    }

    // Everything the renderer printed is kept, both for the failure message and to find the
    // reported latency.
    const auto printed = renderer.readAllProcessOutput();
    Rendered result;
    double outputRate = 0.0;
    if (renderer.getExitCode() != 0 || !reference_audio::read (outputFile.getFile(), result.audio, outputRate))
    {
        ADD_FAILURE() << "the reference renderer failed: " << printed;
        return {};
    }

    // The renderer reports its delay as text, and the integer after the last "latency " in that
    // text is used.
    result.latency = printed.fromLastOccurrenceOf ("latency ", false, false).getIntValue();
    return result;
}

Rendered renderHosted (Format format, const juce::AudioBuffer<float>& input, double sampleRate, int blockSize,
                       const std::vector<Setting>& settings)
{
    // A load failure returns the default Rendered, which is caught by the same sample-count
    // assertions as a reference failure.
    auto plugin = loadPlugin (format, sampleRate, blockSize);
    if (plugin == nullptr)
        return {};

    // The instance is prepared before the settings are entered, which is the same order the other
    // tests use.
    plugin->prepareToPlay (sampleRate, blockSize);
    for (const auto& setting : settings)
        enter (*plugin, format, setting);

    Rendered result;
    // The block size is fixed here, so an odd size such as 333 leaves a short last block on a
    // 72000-sample input.
    result.audio = processInBlocks (*plugin, input, blockSize, [blockSize] { return blockSize; });
    // Running the message loop gives the instance time to report any latency change caused by the
    // settings before the latency is read.
    runMessageLoop (20);
    result.latency = plugin->getLatencySamples();
    return result;
}

// Energy of the difference over the energy of the reference, in dB, each
// signal read past its own latency.
double residualDecibels (const Rendered& hosted, const Rendered& reference)
{
    // Subtracting the larger latency keeps both shifted indices inside their buffers. For example,
    // with 66150 samples and latencies of 0 and 64, 66086 samples are compared.
    const auto length = reference.audio.getNumSamples() - juce::jmax (hosted.latency, reference.latency);
    double difference = 0.0;
    double signal = 0.0;

    for (int channel = 0; channel < reference.audio.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
        {
            // The loop covers the reference's channels; the test asserts beforehand that the
            // hosted output has the same channel count.
            const double wanted = reference.audio.getSample (channel, i + reference.latency);
            const double got = hosted.audio.getSample (channel, i + hosted.latency);
            difference += (got - wanted) * (got - wanted);
            signal += wanted * wanted;
        }

    // The tiny constants keep the logarithm finite when either energy is zero. A difference with a
    // thousandth of the reference energy gives -30 dB.
    return 10.0 * std::log10 ((difference + 1.0e-30) / (signal + 1.0e-30));
}

struct NullCase
{
    const char* description;
    double sampleRate;
    int blockSize;
    std::vector<Setting> settings;
};

// The residual two runs may leave, in dB. The engine's random ratio drift
// (below 0.1 %) leaves far less than 60 dB. The colour stages, on unless the
// sub switch is on, scale the signal by a level drawn at random within
// 0.1 %, which alone may leave up to 60 dB.
double allowedResidualDecibels (const std::vector<Setting>& settings)
{
    const auto subOn = std::any_of (
        settings.begin(), settings.end(),
        [] (const Setting& s) { return juce::String (s.identifier) == "kt_morvane_sub_btn" && s.realValue > 0.5f; });
    // The residual must fall below the returned value, so the tighter -60 dB bound applies only
    // when the sub switch is on.
    return subOn ? -60.0 : -57.0;
}

class HostedAudio : public ::testing::TestWithParam<Format>
{
};

// The plug-in must sound the same whichever host runs it: a wrong parameter,
// routing or delay leaves far more residual than the random drifts do.
TEST_P (HostedAudio, SoundsLikeTheProcessorRunInProcess)
{
    // Each setting carries an identifier, a text form and a real value; the real value is what the
    // reference renderer receives. The cases vary the sample rate and block size together with the
    // controls.
    const NullCase cases[] = {
        {"defaults", 44100.0, 512, {}},
        {"sidechain, stepped controls, gains and mix",
         44100.0,
         512,
         {{"kt_morvane_sc_btn", "1", 1.0f},
          {"kt_morvane_ratio_sldr", "5", 5.0f},
          {"kt_morvane_attack_sldr", "-37.5", -37.5f},
          {"kt_morvane_release_sldr", "40", 40.0f},
          {"kt_morvane_in_sldr", "6 dB", 6.0f},
          {"kt_morvane_out_sldr", "-3 dB", -3.0f},
          {"kt_morvane_mix_sldr", "20", 20.0f},
          {"kt_morvane_schpf_freq_sldr", "130 Hz", 7.0f},
          {"kt_morvane_sub_btn", "1", 1.0f}}},
        {"oversampling type 0 with the hammer, odd blocks",
         48000.0,
         333,
         {{"kt_morvane_os_btn", "1", 1.0f},
          {"kt_morvane_hammer_btn", "1", 1.0f},
          {"kt_morvane_sc_btn", "1", 1.0f},
          {"kt_morvane_sub_btn", "1", 1.0f}}},
        {"oversampling type 1, phase flipped, half dry",
         44100.0,
         256,
         {{"kt_morvane_os_btn", "1", 1.0f},
          {"kt_morvane_ostype_sldr", "1", 1.0f},
          {"kt_morvane_phaseflip_btn", "1", 1.0f},
          {"kt_morvane_mix_sldr", "50", 50.0f},
          {"kt_morvane_ratio_sldr", "6", 6.0f}}},
        {"oversampling type 2 at 96 kHz",
         96000.0,
         1024,
         {{"kt_morvane_os_btn", "1", 1.0f},
          {"kt_morvane_ostype_sldr", "2", 2.0f},
          {"kt_morvane_sc_btn", "1", 1.0f},
          {"kt_morvane_sub_btn", "1", 1.0f}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // The input is 1.5 seconds long, for example 66150 samples at 44.1 kHz and 144000 at 96
        // kHz.
        const auto input = musicWithSidechain (c.sampleRate, static_cast<int> (1.5 * c.sampleRate));
        const auto reference = renderReference (input, c.sampleRate, c.blockSize, c.settings);
        const auto hosted = renderHosted (GetParam(), input, c.sampleRate, c.blockSize, c.settings);
        // A failed render on either side comes back with no samples, so these assertions stop the
        // test before the residual reads out of range.
        ASSERT_EQ (reference.audio.getNumSamples(), input.getNumSamples());
        ASSERT_EQ (hosted.audio.getNumSamples(), input.getNumSamples());
        ASSERT_EQ (hosted.audio.getNumChannels(), reference.audio.getNumChannels());

        // The latencies must match exactly, because a mismatch would shift the aligned signals
        // against each other and inflate the residual.
        EXPECT_EQ (hosted.latency, reference.latency);
        // Two silent outputs would null perfectly, so a nearly silent reference fails here instead
        // of passing trivially.
        EXPECT_GT (reference.audio.getRMSLevel (0, 0, input.getNumSamples()), 0.01f) << "the reference is silent";
        EXPECT_LT (residualDecibels (hosted, reference), allowedResidualDecibels (c.settings));
    }
}

TEST_P (HostedAudio, TheHostsBypassPassesTheInputDelayedByTheLatency)
{
    constexpr double sampleRate = 44100.0;
    const auto input = musicWithSidechain (sampleRate, 22050);

    // Each instance renders with oversampling both off and on, so a zero latency and a nonzero
    // latency are both checked.
    for (const auto* oversampling : {"0", "1"})
    {
        SCOPED_TRACE (juce::String ("oversampling ") + oversampling);
        auto plugin = loadPlugin (GetParam(), sampleRate, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (sampleRate, 512);
        // The oversampling type is set before the oversampling switch.
        enter (*plugin, GetParam(), {"kt_morvane_ostype_sldr", "1", 1.0f});
        enter (*plugin, GetParam(), {"kt_morvane_os_btn", oversampling, juce::String (oversampling).getFloatValue()});
        // The bypass is set through the host's bypass parameter, not through any plug-in control.
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

        const auto output = processInBlocks (*plugin, input, 512, [] { return 512; });
        runMessageLoop (20);
        const auto latency = plugin->getLatencySamples();

        // Only the two main channels are compared, and the comparison is exact. The first latency
        // output samples are skipped, and the comparison stops where the delayed input would run
        // past the end of the output: with 22050 samples and a latency of L, 22050 - L samples are
        // checked.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i + latency < output.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (channel, i + latency), input.getSample (channel, i))
                    << channel << ", " << i;
    }
}

// RMS level of the main output's first channel after the first second, when
// the detector has settled, in dB.
double settledLevelDecibels (const juce::AudioBuffer<float>& output, double sampleRate)
{
    // The measurement starts at one second in samples: at 48 kHz on a 96000-sample render, the
    // last 48000 samples are measured.
    const auto start = static_cast<int> (sampleRate);
    return juce::Decibels::gainToDecibels (output.getRMSLevel (0, start, output.getNumSamples() - start));
}

TEST_P (HostedAudio, TheSidechainDrivesTheCompression)
{
    constexpr double sampleRate = 48000.0;
    // Two seconds at 48 kHz gives 96000 samples, leaving a full second after the settling time.
    const auto length = static_cast<int> (2.0 * sampleRate);

    // A quiet main signal that is hardly compressed by itself, and a loud
    // sidechain.
    juce::AudioBuffer<float> input (4, length);
    for (int i = 0; i < length; ++i)
    {
        // The sample index is divided in double precision and only then narrowed to float.
        const auto t = static_cast<float> (i / sampleRate);
        for (int channel = 0; channel < 2; ++channel)
            input.setSample (channel, i, 0.05f * std::sin (twoPi * 500.0f * t));
        for (int channel = 2; channel < 4; ++channel)
            input.setSample (channel, i, 0.9f * std::sin (twoPi * 1000.0f * t));
    }

    // Each call renders a new hosted instance with only the sidechain switch changed, at ratio 6
    // with the sub switch on, and returns the settled level.
    const auto levelWithSidechain = [&] (const char* sidechain)
    {
        const std::vector<Setting> settings{{"kt_morvane_sc_btn", sidechain, juce::String (sidechain).getFloatValue()},
                                            {"kt_morvane_ratio_sldr", "6", 6.0f},
                                            {"kt_morvane_sub_btn", "1", 1.0f}};
        return settledLevelDecibels (renderHosted (GetParam(), input, sampleRate, 512, settings).audio, sampleRate);
    };

    const auto selfKeyed = levelWithSidechain ("0");
    const auto sidechainKeyed = levelWithSidechain ("1");
    // Without the sidechain, the quiet tone should pass near unity: a sine of amplitude 0.05 has
    // an RMS of about 0.0354, or about -29 dB, and a 2 dB margin is allowed.
    EXPECT_NEAR (selfKeyed, juce::Decibels::gainToDecibels (0.05 / std::sqrt (2.0)), 2.0);
    // Keying from the loud sidechain must lower the output by at least 6 dB more than self-keying
    // does.
    EXPECT_LE (sidechainKeyed, selfKeyed - 6.0);
}

// Every test in the suite runs once per format in bothFormats, and FormatName supplies the test
// names.
INSTANTIATE_TEST_SUITE_P (Formats, HostedAudio, bothFormats, FormatName{});
} // namespace
