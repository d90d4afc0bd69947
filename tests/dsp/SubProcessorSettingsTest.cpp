/*
 * Tests how parameter changes become settings of the compressor, its envelope followers, the
 * sidechain and detector filters and the colour bands, and how oversampling sets the processing
 * rate. Most changes take effect at once. An oversampling change, however, only updates the
 * reported latency straight away. The engine is re-prepared at the new rate by
 * applyPendingChanges, which also runs at the start of the next process(). observe() snapshots
 * every such setting, so tests compare before and after while masking the fields a change is
 * allowed to alter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/EngineTables.h"
#include "support/SubProcessorTesting.h"
#include "support/TestSignals.h"

namespace
{
using namespace enginetesting;
using Band = SubProcessor::Band;

// The first three entries are the bands Hammer changes; HammerChangesOnlyItsThreeBands depends on
// this order.
constexpr Band allBands[] = { Band::Peak639,     Band::Peak757,      Band::HighShelf10080,
                              Band::HighShelf45, Band::LowShelf9000, Band::Peak45 };

// Everything a parameter change could touch, for before/after comparisons.
struct Observed
{
    // Parameter slots for ids -1 to 18, so the slot of id p sits at index p + 1.
    std::vector<float> slots;
    float knee, ratio, threshold, tau, attackFactor, releaseFactor, sidechainCorner, latency;
    std::vector<float> bandGains;
    // Each band's target filter coefficients for channel 0, five per band.
    std::vector<std::array<double, 5>> bandTargets;

    bool operator== (const Observed& o) const
    {
        return slots == o.slots && knee == o.knee && ratio == o.ratio && threshold == o.threshold && tau == o.tau
               && attackFactor == o.attackFactor && releaseFactor == o.releaseFactor
               && sidechainCorner == o.sidechainCorner && latency == o.latency && bandGains == o.bandGains
               && bandTargets == o.bandTargets;
    }
};

Observed observe (const SubProcessor& engine)
{
    Observed o;
    // Also reads one id below and one above the enum range, so a write to an id without a slot
    // would show up in the comparison.
    for (int p = -1; p <= 18; ++p)
        o.slots.push_back (engine.getParameter ((Params) p));

    const auto& compressor = engine.getCompressor();
    o.knee = compressor.getKnee();
    o.ratio = compressor.getRatio();
    o.threshold = compressor.getThreshold();
    // Tau and attack are read from follower 0 and release from follower 1;
    // TimingFactorsAndTauReachBothFollowers checks that both followers agree.
    o.tau = compressor.getFollower (0).getTauFactor();
    o.attackFactor = compressor.getFollower (0).getAttackFactor();
    o.releaseFactor = compressor.getFollower (1).getReleaseFactor();
    o.sidechainCorner = engine.getSidechainHighPass().getFrequency (0);
    o.latency = engine.getLatency();

    for (auto band : allBands)
    {
        o.bandGains.push_back (engine.getBand (band).getGain (0));
        o.bandTargets.push_back (engine.getBand (band).getTargetCoefficients (0).values);
    }
    return o;
}

// A block of loud material, so that the gain-reduction values leave -50.
void runLoudBlock (SubProcessor& engine)
{
    // A 500 Hz sine at 0.7 over 512 samples at 48 kHz lifts the reduction above zero within one
    // block of a fresh engine.
    runBlock (engine, testsignals::make (2, 512, [] (int, int i) { return 0.7 * testsignals::sine (500.0, 48000.0, i); }),
              48000.0);
}

TEST (SubProcessorParameters, ConstructionValues)
{
    SubProcessor engine;

    // At construction only the OversamplingOn slot holds 1, yet the oversampler itself still
    // reports off.
    for (int p = 0; p < 18; ++p)
        EXPECT_EQ (engine.getParameter ((Params) p), p == Params::OversamplingOn ? 1.0f : 0.0f) << p;

    EXPECT_EQ (engine.getLatency(), 0.0f);
    EXPECT_EQ (engine.getScHpfEnabled(), 1);
    EXPECT_EQ (engine.getGrLeft(), -50.0);
    EXPECT_EQ (engine.getGrRight(), -50.0);
    EXPECT_EQ (engine.getGrMean(), -50.0);
    EXPECT_EQ (engine.getName(), "processor1");
    EXPECT_EQ (engine.getCompressor().getName(), "processor1");
    EXPECT_EQ (engine.getOversampler().isOsOn(), false);
}

TEST (SubProcessorParameters, PrepareSetsThresholdFeelSlotsAndAutomaticTiming)
{
    SubProcessor engine;
    // prepare() writes defaults that construction leaves at zero: the -14 dB threshold, both feel
    // slots, and automatic attack and release on both followers.
    engine.prepare ({ 48000.0, 256, 2 });

    EXPECT_EQ (engine.getCompressor().getThreshold(), -14.0f);
    EXPECT_EQ (engine.getParameter (Params::RatioFeel), 1.0f);
    EXPECT_EQ (engine.getParameter (Params::ScHpfFeel), 1.0f);
    EXPECT_EQ (engine.getChannelCount(), 2);
    for (int index : { 0, 1 })
    {
        EXPECT_TRUE (engine.getCompressor().getFollower (index).isAutoAttack());
        EXPECT_TRUE (engine.getCompressor().getFollower (index).isAutoRelease());
    }
}

TEST (SubProcessorParameters, ValuesWithoutASlotChangeNothing)
{
    auto engine = makeEngine ({});
    // A ratio step and the hammer make several units non-default, so a stray write from one of the
    // ids below would change the snapshot.
    sendRatioStep (*engine, 2);
    engine->parameterChanged (Params::Hammer, 1.0f);
    runLoudBlock (*engine);
    const double reduction = engine->getGrLeft();
    ASSERT_GT (reduction, 0.0);
    const auto before = observe (*engine);

    // Ids with no slot, both inside and outside the enum range; each one must leave every slot and
    // every unit setting unchanged.
    for (int value : { 4, 9, 15, 16, -1, 18, 99 })
    {
        engine->parameterChanged ((Params) value, 3.0f);
        EXPECT_TRUE (observe (*engine) == before) << value;
    }

    // Nothing was re-prepared either: the values did not restart at -50.
    engine->applyPendingChanges();
    EXPECT_EQ (engine->getGrLeft(), reduction);
}

TEST (SubProcessorParameters, StoredOnlyValuesKeepTheirSlot)
{
    auto engine = makeEngine ({});
    const auto before = observe (*engine);

    // These parameters are only stored. The slot becomes 1 but no unit setting changes, which the
    // test checks by masking the slots before comparing.
    for (auto p : { Params::SidechainOn, Params::LookAhead, Params::RatioIndex, Params::RatioFeel, Params::SubOn })
    {
        engine->parameterChanged (p, 1.0f);
        EXPECT_EQ (engine->getParameter (p), 1.0f);
    }

    auto after = observe (*engine);
    after.slots = before.slots;
    EXPECT_TRUE (after == before);
}

TEST (SubProcessorParameters, TimingFactorsAndTauReachBothFollowers)
{
    auto engine = makeEngine ({});
    engine->parameterChanged (Params::AttackFactor, 2.0f);
    engine->parameterChanged (Params::ReleaseFactor, 0.05f);

    for (int step = 0; step < 7; ++step)
    {
        // A parameter value of step × 10/6 gives a tau of 100 + 25.5 × step, i.e. 100 + 15.3 ×
        // value; step 6 sends 10 and gives 253. The attack and release factors are scaled by 0.9
        // on the way in, so 2 becomes 1.8 and 0.05 becomes 0.045.
        engine->parameterChanged (Params::TauFactor, (float) step * 10.0f / 6.0f);

        for (int index : { 0, 1 })
        {
            const auto& follower = engine->getCompressor().getFollower (index);
            EXPECT_EQ (follower.getAttackFactor(), 2.0f * 0.9f);
            EXPECT_EQ (follower.getReleaseFactor(), 0.05f * 0.9f);
            EXPECT_NEAR (follower.getTauFactor(), 100.0f + 25.5f * (float) step, 1.0e-3f) << step;
        }
    }
}

TEST (SubProcessorParameters, KneeNarrowsTwoDecibelsPerRatioStep)
{
    auto engine = makeEngine ({});

    for (int step = 0; step < 7; ++step)
    {
        engine->parameterChanged (Params::RatioKnee, (float) step);
        // The knee in dB is 12 − 2 × step: step 0 gives 12, step 3 gives 6 and step 6 gives 0.
        EXPECT_EQ (engine->getCompressor().getKnee(), 12.0f - 2.0f * (float) step) << step;
    }
}

TEST (SubProcessorParameters, HammerChangesOnlyItsThreeBands)
{
    auto engine = makeEngine ({});
    const auto off = observe (*engine);
    // Hammer-on gains of the first three bands; with the hammer off, the first and third sit at 1.
    const float expectedOn[] = { 0.8093f, 0.8093f, 1.30903f };

    engine->parameterChanged (Params::Hammer, 1.0f);
    const auto on = observe (*engine);

    for (size_t b = 0; b < std::size (allBands); ++b)
    {
        if (b < 3)
        {
            EXPECT_EQ (on.bandGains[b], expectedOn[b]) << b;
            // Channel 1 must receive the same gain as channel 0.
            EXPECT_EQ (engine->getBand (allBands[b]).getGain (1), expectedOn[b]) << b;
            EXPECT_NE (on.bandTargets[b], off.bandTargets[b]) << b;
        }
        else
        {
            EXPECT_EQ (on.bandGains[b], off.bandGains[b]) << b;
            EXPECT_EQ (on.bandTargets[b], off.bandTargets[b]) << b;
        }
    }

    // Turning the hammer off restores exactly the gains and coefficients it started from.
    engine->parameterChanged (Params::Hammer, 0.0f);
    auto restored = observe (*engine);
    EXPECT_EQ (restored.bandGains, off.bandGains);
    EXPECT_EQ (restored.bandTargets, off.bandTargets);
    EXPECT_EQ (off.bandGains[0], 1.0f);
    EXPECT_EQ (off.bandGains[2], 1.0f);
}

struct CornerCase
{
    float feel;
    int step;
    float corner;
};

TEST (SubProcessorParameters, SidechainHighPassCornerFollowsTheStepAndTable)
{
    // feel picks the table and step indexes it. Out-of-range steps land on the ends: 42 gives the
    // same 373.696 Hz as step 9, and -3 the same 5 Hz as step 0. Both tables share 5 Hz at step 0
    // but differ elsewhere; for example, step 9 with feel 0 gives 346.68 Hz.
    const CornerCase cases[] = { { 1.0f, 0, 5.0f },       { 1.0f, 9, 373.696f },  { 1.0f, 4, 53.63f },
                                 { 0.0f, 9, 346.68f },    { 0.0f, 0, 5.0f },      { 0.0f, 1, 11.7488f },
                                 { 1.0f, 42, 373.696f }, { 1.0f, -3, 5.0f } };

    for (const auto& c : cases)
    {
        auto engine = makeEngine ({});
        engine->parameterChanged (Params::ScHpfFeel, c.feel);
        engine->parameterChanged (Params::ScHpf, (float) c.step);
        EXPECT_EQ (engine->getSidechainHighPass().getFrequency (0), c.corner) << c.feel << "/" << c.step;
        EXPECT_EQ (engine->getSidechainHighPass().getFrequency (1), c.corner) << c.feel << "/" << c.step;
    }
}

//==============================================================================
struct Preparation
{
    // sampleRate, on and type are inputs; the remaining fields are the expected engine rate,
    // engine block size, oversampler power and latency in samples.
    double sampleRate;
    bool on;
    int type;
    double engineRate;
    int engineBlock;
    int power;
    int latency;
};

void PrintTo (const Preparation& p, std::ostream* os)
{
    *os << p.sampleRate << " Hz, " << (p.on ? "on" : "off") << ", type " << p.type;
}

class OversamplingPreparation : public ::testing::TestWithParam<Preparation>
{
};

// Every rate-dependent unit must report the engine rate, not the host rate, and the engine spec
// must carry the scaled block size.
void expectPreparedFor (const SubProcessor& engine, double rate, int block)
{
    EXPECT_EQ (engine.getEngineSpec().sampleRate, rate);
    EXPECT_EQ ((int) engine.getEngineSpec().maximumBlockSize, block);
    EXPECT_EQ (engine.getCompressor().getFollower (1).getSampleRate(), rate);
    EXPECT_EQ (engine.getSidechainHighPass().getSampleRate(), rate);
    for (auto band : allBands)
        EXPECT_EQ (engine.getBand (band).getSampleRate(), rate);
    EXPECT_EQ (engine.getDetectorHighPass().getHighPass().getSampleRate(), rate);
    EXPECT_EQ (engine.getDetectorHighPass().getSideLowPass().getSampleRate(), rate);
    EXPECT_EQ (engine.getDetectorHighPass().getFollower (1).getSampleRate(), rate);
}

TEST_P (OversamplingPreparation, EngineRunsAtTheFactorsRateWithTheLatencyReadyAtOnce)
{
    const auto p = GetParam();

    // Both orders of sending the two oversampling parameters must give the same result.
    for (const bool typeFirst : { false, true })
    {
        SubProcessor engine;
        engine.prepare ({ p.sampleRate, 512, 2 });

        if (typeFirst)
            engine.parameterChanged (Params::OversamplingType, (float) p.type);
        engine.parameterChanged (Params::OversamplingOn, p.on ? 1.0f : 0.0f);
        if (! typeFirst)
            engine.parameterChanged (Params::OversamplingType, (float) p.type);

        // The processor reads the latency right after the change.
        EXPECT_EQ (engine.getLatency(), (float) p.latency);

        // The engine itself follows at the start of the next block.
        engine.applyPendingChanges();
        expectPreparedFor (engine, p.engineRate, p.engineBlock);
        EXPECT_EQ (engine.getOversampler().getPower(), p.power);
        EXPECT_EQ (engine.getOversampler().getLatencySamples(), p.latency);
        EXPECT_EQ (engine.getOversampler().getMixDelay().getDelay (0), p.latency);
        EXPECT_EQ (engine.getOversampler().getBypassDelay().getDelay (1), p.latency);

        // A later prepare keeps the engine at that rate.
        engine.prepare ({ p.sampleRate, 512, 2 });
        expectPreparedFor (engine, p.engineRate, p.engineBlock);
        EXPECT_EQ (engine.getLatency(), (float) p.latency);
    }
}

// The engine block is 512 times the rate factor. For type 2, 44.1 or 48 kHz runs eight times up
// with power 3 and 4096 samples; 88.2 or 96 kHz runs four times up with power 2; 64 or 192 kHz
// runs twice up with power 1. Type 3, like oversampling off, stays at the host rate with no
// latency.
INSTANTIATE_TEST_SUITE_P (
    Cases, OversamplingPreparation,
    ::testing::Values (Preparation { 44100.0, false, 1, 44100.0, 512, 0, 0 },
                       Preparation { 48000.0, false, 2, 48000.0, 512, 0, 0 },
                       // Type 0 runs no framework oversampler (power 0) but doubles the rate.
                       Preparation { 48000.0, true, 0, 96000.0, 1024, 0, 20 },
                       Preparation { 96000.0, true, 0, 192000.0, 1024, 0, 20 },
                       Preparation { 48000.0, true, 1, 96000.0, 1024, 1, 49 },
                       Preparation { 192000.0, true, 1, 384000.0, 1024, 1, 49 },
                       Preparation { 44100.0, true, 2, 352800.0, 4096, 3, 64 },
                       Preparation { 48000.0, true, 2, 384000.0, 4096, 3, 64 },
                       Preparation { 88200.0, true, 2, 352800.0, 2048, 2, 59 },
                       Preparation { 96000.0, true, 2, 384000.0, 2048, 2, 59 },
                       Preparation { 64000.0, true, 2, 128000.0, 1024, 1, 49 },
                       Preparation { 192000.0, true, 2, 384000.0, 1024, 1, 49 },
                       Preparation { 48000.0, true, 3, 48000.0, 512, 0, 0 }));

// Setting the parameters alone leaves the engine at 48 kHz; the loud block's process() applies the
// switch, and a second apply with nothing pending does not re-prepare.
TEST (OversamplingSwitch, WaitsForTheNextBlockAndAppliesOnce)
{
    auto engine = makeEngine ({});
    engine->parameterChanged (Params::OversamplingType, 2.0f);
    engine->parameterChanged (Params::OversamplingOn, 1.0f);
    EXPECT_EQ (engine->getEngineSpec().sampleRate, 48000.0);

    runLoudBlock (*engine);
    EXPECT_EQ (engine->getEngineSpec().sampleRate, 384000.0);
    ASSERT_GT (engine->getGrLeft(), 0.0);

    // Applying again without a new change leaves the running engine alone.
    const double reduction = engine->getGrLeft();
    engine->applyPendingChanges();
    EXPECT_EQ (engine->getGrLeft(), reduction);
}

TEST (OversamplingSwitch, LatencyFollowsARateChangeAtPrepare)
{
    auto engine = makeEngine ({});
    engine->parameterChanged (Params::OversamplingType, 2.0f);
    engine->parameterChanged (Params::OversamplingOn, 1.0f);
    // Type 2 at 48 kHz reports 64 samples; re-preparing at 96 kHz lowers this to 59, matching the
    // preparation table.
    EXPECT_EQ (engine->getLatency(), 64.0f);

    engine->prepare ({ 96000.0, 512, 2 });
    EXPECT_EQ (engine->getLatency(), 59.0f);
    EXPECT_EQ (engine->getOversampler().getLatencySamples(), 59);
}

TEST (OversamplingSwitch, SettingsSurviveAndStatesStartAgain)
{
    EngineSetup setup;
    setup.ratioStep = 3;
    setup.attack = -50.0f;
    setup.release = 60.0f;
    setup.scHpfStep = 7;
    auto engine = makeEngine (setup);
    engine->parameterChanged (Params::Hammer, 1.0f);
    for (int b = 0; b < 10; ++b)
        runLoudBlock (*engine);
    ASSERT_GT (engine->getGrLeft(), 0.0);
    const auto before = observe (*engine);

    // Four switches, each applied at once. After each one, everything except the latency, the band
    // targets and the two oversampling slots must match the snapshot taken before.
    for (const auto& [on, type] : { std::pair { 1.0f, 2.0f }, { 1.0f, 0.0f }, { 0.0f, 0.0f }, { 1.0f, 1.0f } })
    {
        engine->parameterChanged (Params::OversamplingOn, on);
        engine->parameterChanged (Params::OversamplingType, type);
        engine->applyPendingChanges();

        auto after = observe (*engine);
        EXPECT_EQ (after.latency, engine->getLatency());
        after.latency = before.latency;
        // The band targets are designed anew for the new rate.
        after.bandTargets = before.bandTargets;
        // Slots sit one index up, because observe() starts at id -1.
        after.slots[(size_t) Params::OversamplingOn + 1] = before.slots[(size_t) Params::OversamplingOn + 1];
        after.slots[(size_t) Params::OversamplingType + 1] = before.slots[(size_t) Params::OversamplingType + 1];
        EXPECT_TRUE (after == before) << on << "/" << type;

        // Re-preparation restarts all state: the reduction values return to -50 and the detector
        // corner returns to its resting 20 Hz.
        EXPECT_EQ (engine->getGrLeft(), -50.0);
        EXPECT_EQ (engine->getGrRight(), -50.0);
        EXPECT_EQ (engine->getGrMean(), -50.0);
        EXPECT_EQ (engine->getDetectorHighPass().getHighPass().getFrequency (0), 20.0f);
    }
}
} // namespace
