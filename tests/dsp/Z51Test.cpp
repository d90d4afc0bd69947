/*
 * Tests Z51, a filter band whose gain is moved by per-channel compressors keyed from a separate
 * detector signal. `setUp` prepares a band and sends it a list of settings, and `ToneRun` feeds a
 * quiet probe tone and a keying tone, then measures the probe's gain. The tests cover the gain's
 * direction and its limit, channel mapping between the main and detector buffers, clamping and
 * slots of parameters, listen mode, in-place versus copied detectors, two bands in series, and
 * parameter writes from another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dsp/EngineTables.h"
#include "dsp/Z51.h"

namespace
{
constexpr double fs = 48000.0;
constexpr int blockSize = 512;
constexpr double pi = juce::MathConstants<double>::pi;

using Settings = std::vector<std::pair<Z51::Z51Params, float>>;

// Every band is prepared with a stereo spec before it receives any value.
void setUp (Z51& band, const Settings& settings)
{
    band.prepare ({ fs, (juce::uint32) blockSize, 2 });
    for (const auto& [parameter, value] : settings)
        band.parameterChanged (parameter, value);
}

// The processor's two bands; the first is never sent a ratio.
const Settings firstBand {
    { Z51::On, 1.0f },          { Z51::Frequency, 6012.7f },  { Z51::Q, 10.0f },
    { Z51::Gain, 0.0f },        { Z51::Direction, 1.0f },     { Z51::Threshold, (float) (-14.0 * 1.6180339) },
    { Z51::Attack, 24.1f },     { Z51::Release, 5.3f },       { Z51::Knee, 0.0f },
    { Z51::DetectorHighPass, 60.0f }, { Z51::DetectorLowPass, 20000.0f }, { Z51::Listen, 0.0f },
};

// Unlike the first band it sends a ratio, and its detector low-pass at 320.31 Hz limits keying to
// the low end.
const Settings secondBand {
    { Z51::On, 1.0f },          { Z51::Frequency, 130.155f }, { Z51::Q, 1.0f },
    { Z51::Gain, 0.0f },        { Z51::Direction, 0.0f },     { Z51::Threshold, -14.0f },
    { Z51::Attack, 24.1f },     { Z51::Release, 5.3f },       { Z51::Knee, 0.0f },
    { Z51::Ratio, Globals::ratioPointsArray[6] },
    { Z51::DetectorHighPass, 60.0f }, { Z51::DetectorLowPass, 320.31f }, { Z51::Listen, 0.0f },
};

// The phase comes from the absolute sample index, so passing block * blockSize + i continues a
// tone across blocks without a jump.
double sineSample (double frequency, double amplitude, int index)
{
    return amplitude * std::sin (2.0 * pi * frequency * index / fs);
}

// Runs blocks of a quiet probe tone in the main signal and a keying tone in
// the detector; returns the probe's gain in dB over the last half second.
double sumOfSquares (const juce::AudioBuffer<double>& buffer)
{
    // Only channel 0 is summed, so every gain the file measures is the left channel's.
    double sum = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += buffer.getSample (0, i) * buffer.getSample (0, i);
    return sum;
}

// Runs blocks of a 0.01-amplitude probe in the main signal and a keying tone in the detector, and
// returns the probe's gain in dB over roughly the last half second; by default both tones are at
// 1000 Hz, the key has amplitude 1, and the run lasts 2 s.
struct ToneRun
{
    double probeFrequency = 1000.0, keyFrequency = 1000.0, keyAmplitude = 1.0;
    int detectorChannels = 2;
    double seconds = 2.0;

    double operator() (Z51& band) const
    {
        // With the defaults, blocks = (int) (2 × 48000 / 512) = 187 and measuredFrom = 187 − (int)
        // 46.875 = 141, so the last 46 blocks (about 0.49 s) are measured.
        const int blocks = (int) (seconds * fs / blockSize);
        const int measuredFrom = blocks - (int) (0.5 * fs / blockSize);
        double inputEnergy = 0.0, outputEnergy = 0.0;

        juce::AudioBuffer<double> main (2, blockSize), detector (detectorChannels, blockSize);
        for (int block = 0; block < blocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const int n = block * blockSize + i;
                for (int c = 0; c < 2; ++c)
                    main.setSample (c, i, sineSample (probeFrequency, 0.01, n));
                for (int c = 0; c < detectorChannels; ++c)
                    detector.setSample (c, i, sineSample (keyFrequency, keyAmplitude, n));
            }
            // Input energy is taken before processing because the band writes its output over
            // `main`.
            if (block >= measuredFrom)
                inputEnergy += sumOfSquares (main);

            // The detector is refilled at the top of every block, so nothing the in-place call
            // leaves in it carries over.
            band.processDetectorInPlace (main, detector);

            if (block >= measuredFrom)
                outputEnergy += sumOfSquares (main);
        }
        // For example, output energy twice the input energy gives 10 × log10 2 ≈ +3.01 dB.
        return 10.0 * std::log10 (outputEnergy / inputEnergy);
    }
};

// Probe and key at the second band's own frequency.
ToneRun atSecondBand()
{
    // Probe and key sit at the second band's Frequency, so the probe sees the band's full gain.
    ToneRun run;
    run.probeFrequency = run.keyFrequency = 130.155;
    return run;
}

// A gain of 0 gives minus infinity.
float decibels (float gain)
{
    return 20.0f * std::log10 (gain);
}
} // namespace

//==============================================================================
TEST (DynamicBand, ReductionRaisesTheSecondBandByAtMostThreeDecibels)
{
    Z51 band;
    setUp (band, secondBand);
    auto run = atSecondBand();
    // A key amplitude of 2 drives the compressor far past the threshold.
    run.keyAmplitude = 2.0;
    const double probeGain = run (band);

    // The keying tone is reduced by more than 10 dB, the band rises by only 3.
    EXPECT_LE (band.getCompressor (0).getGainChange(), -10.0f);
    // Exact equality: the band's gain must land on the +3 dB limit (about 1.4125), not merely
    // approach it, on both channels.
    EXPECT_EQ (band.getBand().getGain (0), std::pow (10.0f, 3.0f / 20.0f));
    EXPECT_EQ (band.getBand().getGain (1), std::pow (10.0f, 3.0f / 20.0f));
    EXPECT_TRUE (band.getBand().isSettled (0));
    EXPECT_NEAR (probeGain, 3.0, 0.05);
}

TEST (DynamicBand, DirectionAndStaticGainSetWhereTheBandGoes)
{
    struct Case
    {
        float direction, staticGain;
        double expectedDb; // with a steady 2 dB reduction
    };
    // Direction 1 moves the band down by the reduction, and 0 moves it up; 3 behaves like 0. The
    // static gain adds on top, so 6 − 2 = 4 and −6 + 2 = −4.
    const Case cases[] = {
        { 1.0f, 0.0f, -2.0 }, { 0.0f, 0.0f, 2.0 }, { 3.0f, 0.0f, 2.0 }, { 1.0f, 6.0f, 4.0 }, { 0.0f, -6.0f, -4.0 },
    };
    for (const auto& c : cases)
    {
        // A slow release holds the envelope at the peak power of a full-scale
        // tone (0 dB); threshold -4 dB and ratio 2 then reduce it by 2 dB.
        Z51 band;
        setUp (band, { { Z51::Frequency, 1000.0f }, { Z51::Q, 1.0f }, { Z51::Gain, c.staticGain },
                       { Z51::Direction, c.direction }, { Z51::Threshold, -4.0f }, { Z51::Ratio, 2.0f },
                       { Z51::Attack, 1.0f }, { Z51::Release, 1000.0f }, { Z51::DetectorHighPass, 5.0f },
                       { Z51::DetectorLowPass, 20000.0f } });
        // Default run: probe and key at 1000 Hz, the band's own frequency.
        const double probeGain = ToneRun {}(band);

        // The full-scale key sits 4 dB over the −4 dB threshold, and ratio 2 lets 2 dB of that
        // through, a 2 dB reduction.
        EXPECT_NEAR (band.getCompressor (0).getGainChange(), -2.0, 0.05);
        EXPECT_NEAR (decibels (band.getBand().getGain (0)), c.expectedDb, 0.05) << c.direction << " " << c.staticGain;
        EXPECT_NEAR (probeGain, c.expectedDb, 0.1) << c.direction << " " << c.staticGain;
    }
}

// With a one-channel detector, compressor 1 never receives input, so its envelope and gain change
// stay exactly zero. Band channel 1 keeps the 0 dB static gain while channel 0 still rises 3 dB.
TEST (DynamicBand, OneChannelDetectorLeavesTheSecondCompressorIdle)
{
    Z51 band;
    setUp (band, secondBand);
    auto run = atSecondBand();
    run.detectorChannels = 1;
    run.seconds = 0.5;
    run (band);

    EXPECT_EQ (band.getCompressor (1).getGainChange(), 0.0f);
    EXPECT_EQ (band.getCompressor (1).getEnvelope(), 0.0f);
    EXPECT_EQ (band.getBand().getGain (0), std::pow (10.0f, 3.0f / 20.0f));
    EXPECT_EQ (band.getBand().getGain (1), 1.0f); // the static gain
}

// The first band's Gain is 0 and it is never sent a ratio, so its compressors keep ratio 1 (see
// the construction test), and full-scale noise must pass within 1e-9 for 200 blocks.
TEST (DynamicBand, NeutralFirstBandPassesTheSignal)
{
    Z51 band;
    setUp (band, firstBand);

    juce::Random random (11);
    juce::AudioBuffer<double> main (2, blockSize), detector (2, blockSize);
    for (int block = 0; block < 200; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                main.setSample (c, i, random.nextDouble() * 2.0 - 1.0);
        // The input is copied before processing because the output overwrites `main`.
        const auto input = main;
        // The detector is the block's own signal, as in the processor.
        detector.makeCopyOf (main, true);

        band.processDetectorInPlace (main, detector);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (main.getSample (c, i), input.getSample (c, i), 1e-9) << "block " << block;
    }
    EXPECT_EQ (band.getCompressor (0).getGainChange(), 0.0f);
}

TEST (DynamicBand, SwitchedOffLeavesTheMainSignalAlone)
{
    Z51 band;
    setUp (band, secondBand);
    // Switching the band off must give a probe gain of 0 dB within 1e-12 and report the band
    // bypassed.
    band.parameterChanged (Z51::On, 0.0f);
    auto run = atSecondBand();
    run.seconds = 0.5;
    EXPECT_NEAR (run (band), 0.0, 1e-12);
    EXPECT_TRUE (band.getBand().isBypassed());
}

//==============================================================================
TEST (DynamicBandParameters, NonPositiveFrequenciesBecomeFiveHertz)
{
    struct Case
    {
        Z51::Z51Params parameter;
        // A pointer to a member getter, so one loop checks the band filter and both detector
        // filters.
        const MSIIR& (Z51::*filter)() const noexcept;
    };
    const Case cases[] = { { Z51::Frequency, &Z51::getBand },
                           { Z51::DetectorLowPass, &Z51::getDetectorLowPass },
                           { Z51::DetectorHighPass, &Z51::getDetectorHighPass } };

    Z51 band;
    band.prepare ({ fs, blockSize, 2 });
    for (const auto& c : cases)
    {
        // 0 and −20 become 5 Hz, but 0.5 is kept, so the floor applies only to values that are not
        // positive, not to every value below 5.
        for (const float value : { 0.0f, -20.0f, 0.5f })
        {
            band.parameterChanged (c.parameter, value);
            const float expected = value > 0.0f ? value : 5.0f;
            EXPECT_EQ ((band.*c.filter)().getFrequency (0), expected) << c.parameter << " " << value;
            EXPECT_EQ ((band.*c.filter)().getFrequency (1), expected);
            // The slot holds the raw −20 even though the filter runs at 5 Hz.
            EXPECT_EQ (band.getParameter (c.parameter), value); // the slot keeps what was sent
        }
    }
}

TEST (DynamicBandParameters, GainInDecibelsWithSilenceAtMinusOneHundred)
{
    Z51 band;
    band.prepare ({ fs, blockSize, 2 });
    struct Case
    {
        float decibels, linear;
    };
    // 6 dB gives 10^0.3 ≈ 1.995; −100 dB and anything below it give exactly 0.
    for (const auto& c : { Case { 6.0f, std::pow (10.0f, 6.0f / 20.0f) }, Case { 0.0f, 1.0f },
                           Case { -100.0f, 0.0f }, Case { -120.0f, 0.0f } })
    {
        band.parameterChanged (Z51::Gain, c.decibels);
        EXPECT_EQ (band.getBand().getGain (0), c.linear) << c.decibels;
        EXPECT_EQ (band.getBand().getGain (1), c.linear);
    }

    // A silent band has no peaking design: the filter keeps its last one and
    // the output stays finite.
    juce::AudioBuffer<double> main (2, blockSize), detector (2, blockSize);
    // The last case left the gain at 0, so this processes a 0.5 sine through a silent band.
    for (int i = 0; i < blockSize; ++i)
        for (int c = 0; c < 2; ++c)
            main.setSample (c, i, sineSample (1000.0, 0.5, i));
    detector.makeCopyOf (main);
    band.process (main, detector);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_TRUE (std::isfinite (main.getSample (0, i)));
}

TEST (DynamicBandParameters, ConstructionSlotsAndIgnoredValues)
{
    Z51 band;
    // Construction defaults are On 1, Frequency 20 Hz, Q 1 and low-pass 20 kHz; a Ratio slot of 0
    // leaves the compressor at ratio 1.
    EXPECT_EQ (band.getParameter (Z51::On), 1.0f);
    EXPECT_EQ (band.getParameter (Z51::Frequency), 20.0f);
    EXPECT_EQ (band.getParameter (Z51::Q), 1.0f);
    EXPECT_EQ (band.getParameter (Z51::DetectorLowPass), 20000.0f);
    EXPECT_EQ (band.getParameter (Z51::Ratio), 0.0f);
    EXPECT_EQ (band.getCompressor (0).getRatio(), 1.0f);

    // Indices 13 and −1 are ignored, and slot 13 reads back 0.
    band.parameterChanged (static_cast<Z51::Z51Params> (13), 4.0f);
    band.parameterChanged (static_cast<Z51::Z51Params> (-1), 4.0f);
    EXPECT_EQ (band.getParameter (static_cast<Z51::Z51Params> (13)), 0.0f);
}

TEST (DynamicBandParameters, CompressorSettingsReachBothCompressors)
{
    Z51 band;
    band.prepare ({ fs, blockSize, 2 });
    band.parameterChanged (Z51::Threshold, -20.0f);
    band.parameterChanged (Z51::Ratio, 3.0f);
    band.parameterChanged (Z51::Knee, 4.0f);
    band.parameterChanged (Z51::Attack, 10.0f);
    band.parameterChanged (Z51::Release, 50.0f);
    for (int index = 0; index < 2; ++index)
    {
        const auto& compressor = band.getCompressor (index);
        EXPECT_EQ (compressor.getThreshold(), -20.0f);
        EXPECT_EQ (compressor.getRatio(), 3.0f);
        EXPECT_EQ (compressor.getKnee(), 4.0f);
        // For 10 ms: exp (−2π × 1000 / 48000 / 10) = exp (−0.01309) ≈ 0.98700; for 50 ms the
        // release is about 0.99739.
        EXPECT_DOUBLE_EQ (compressor.getAttackCoefficient(), std::exp (-2.0 * pi * 1000.0 / fs / 10.0));
        EXPECT_DOUBLE_EQ (compressor.getReleaseCoefficient(), std::exp (-2.0 * pi * 1000.0 / fs / 50.0));
    }
}

//==============================================================================
TEST (DynamicBandListen, ReplacesTheOutputWithTheBandLimitedDetector)
{
    // In listen mode the output must equal the detector run through a 320.31 Hz low-pass and then
    // a 60 Hz high-pass, both at Q 0.707, bit for bit, so the band must use that filter order and
    // those coefficients. The main input, values in [0, 1), must vanish entirely.
    Z51 band;
    setUp (band, secondBand);
    band.parameterChanged (Z51::Listen, 1.0f);

    // The same two filters, prepared and set the same way.
    MSIIR lowPass (MSIIR::LowPass, 0), highPass (MSIIR::HighPass, 0);
    for (auto* filter : { &lowPass, &highPass })
    {
        filter->prepare ({ fs, blockSize, 2 }, 0);
        for (int c = 0; c < 2; ++c)
        {
            filter->setQ (c, 0.707f);
            filter->setFrequency (c, filter == &lowPass ? 320.31f : 60.0f);
        }
        filter->updateCoefficients();
    }

    juce::Random random (3);
    juce::AudioBuffer<double> main (2, blockSize), detector (2, blockSize);
    for (int block = 0; block < 20; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                main.setSample (c, i, random.nextDouble());
                detector.setSample (c, i, random.nextDouble() * 2.0 - 1.0);
            }
        auto expected = detector;
        lowPass.process (expected);
        highPass.process (expected);

        band.process (main, detector);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (main.getSample (c, i), expected.getSample (c, i));
    }
}

TEST (DynamicBandListen, MainChannelsWithoutADetectorChannelFallSilent)
{
    Z51 band;
    setUp (band, secondBand);
    band.parameterChanged (Z51::Listen, 1.0f);
    // `main` starts silent on channel 0, so any signal there at the end comes from the single
    // detector channel, while channel 1's 0.5 must be silenced.
    juce::AudioBuffer<double> main (2, blockSize), detector (1, blockSize);
    main.clear();
    for (int i = 0; i < blockSize; ++i)
    {
        main.setSample (1, i, 0.5);
        detector.setSample (0, i, sineSample (130.0, 0.5, i));
    }
    band.process (main, detector);
    EXPECT_EQ (main.getMagnitude (1, 0, blockSize), 0.0);
    EXPECT_GT (main.getMagnitude (0, 0, blockSize), 0.0);
}

//==============================================================================
TEST (DynamicBandProcessing, DetectorCopyAndInPlaceGiveTheSameOutput)
{
    // `process` with a const detector and `processDetectorInPlace` with a scratch copy must give
    // bit-identical output over 50 blocks.
    Z51 byCopy, inPlace;
    setUp (byCopy, secondBand);
    setUp (inPlace, secondBand);

    juce::Random random (5);
    juce::AudioBuffer<double> main (2, blockSize);
    for (int block = 0; block < 50; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                main.setSample (c, i, sineSample (130.0, 0.8, block * blockSize + i) + 0.01 * random.nextDouble());
        auto mainCopy = main;
        const auto detector = main;
        auto scratch = main;

        byCopy.process (main, detector);
        inPlace.processDetectorInPlace (mainCopy, scratch);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (main.getSample (c, i), mainCopy.getSample (c, i));
    }
    // Confirms that compression really engaged, so the identical outputs cover a moving gain.
    EXPECT_LT (byCopy.getCompressor (0).getGainChange(), 0.0f);
}

// The processor's two bands in series over a loud bass that moves the second
// band: in one pass they give what each band's own block gives, one after the
// other, each keyed by a copy of its input.
TEST (DynamicBandProcessing, TwoBandsInSeriesGiveWhatEachBandGivesInTurn)
{
    // `first` and `second` go through `processInSeries`, and the two Alone bands run one after the
    // other as the reference.
    Z51 first, second, firstAlone, secondAlone;
    setUp (first, firstBand);
    setUp (second, secondBand);
    setUp (firstAlone, firstBand);
    setUp (secondAlone, secondBand);

    juce::Random random (9);
    juce::AudioBuffer<double> main (2, blockSize);
    float deepest = 0.0f;
    for (int block = 0; block < 60; ++block)
    {
        // Six loud blocks (0.9) then four quiet ones (0.05) in every ten, so the second band's
        // compressor keeps moving.
        const double level = block % 10 < 6 ? 0.9 : 0.05;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                main.setSample (c, i, sineSample (110.0 + 20.0 * c, level, block * blockSize + i)
                                          + 0.2 * sineSample (6000.0, level, i) + 0.01 * random.nextDouble());
        auto expected = main;

        // True means both bands were processed; the listening case below returns false.
        ASSERT_TRUE (Z51::processInSeries (first, second, main));
        for (auto* band : { &firstAlone, &secondAlone })
        {
            // The copy is taken after the first band has processed `expected`, so the second band
            // is keyed by the first band's output.
            auto detector = expected;
            band->processDetectorInPlace (expected, detector);
        }

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (main.getSample (c, i), expected.getSample (c, i)) << "block " << block;
            ASSERT_EQ (second.getCompressor (c).getGainChange(), secondAlone.getCompressor (c).getGainChange());
            ASSERT_EQ (second.getBand().getGain (c), secondAlone.getBand().getGain (c));
        }
        deepest = std::min (deepest, second.getCompressor (0).getGainChange());
    }
    // Requires at least 1 dB of reduction at some block, so the series path was tested under
    // compression.
    EXPECT_LT (deepest, -1.0f);
}

TEST (DynamicBandProcessing, BandsInSeriesLeaveAListeningBandToItsOwnWay)
{
    Z51 first, second;
    setUp (first, firstBand);
    setUp (second, secondBand);
    second.parameterChanged (Z51::Listen, 1.0f);

    juce::AudioBuffer<double> main (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
        for (int c = 0; c < 2; ++c)
            main.setSample (c, i, sineSample (200.0, 0.5, i));
    const auto input = main;

    // With the second band listening, `processInSeries` returns false and leaves `main` untouched,
    // the first band's part included.
    EXPECT_FALSE (Z51::processInSeries (first, second, main));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (main.getSample (c, i), input.getSample (c, i));
}

TEST (DynamicBandProcessing, ParameterChangesFromAnotherThreadWhileProcessing)
{
    Z51 band;
    setUp (band, secondBand);
    std::atomic<bool> running { true };
    // The writer loops without pause over ratio points, Frequency 50–250 Hz, Gain −3 to +3 dB and
    // Listen on or off, for as long as the 300 blocks run.
    std::thread writer ([&]
                        {
                            juce::Random random (9);
                            while (running.load())
                            {
                                band.parameterChanged (Z51::Ratio, Globals::ratioPointsArray[random.nextInt (7)]);
                                band.parameterChanged (Z51::Frequency, 50.0f + 200.0f * random.nextFloat());
                                band.parameterChanged (Z51::Gain, -3.0f + 6.0f * random.nextFloat());
                                band.parameterChanged (Z51::Listen, (float) random.nextInt (2));
                            }
                        });

    juce::AudioBuffer<double> main (2, blockSize), detector (2, blockSize);
    for (int block = 0; block < 300; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                main.setSample (c, i, sineSample (130.0, 0.8, block * blockSize + i));
        detector.makeCopyOf (main, true);
        band.processDetectorInPlace (main, detector);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (main.getSample (0, i)));
    }
    running.store (false);
    writer.join();
}
