/*
 * Runs second-order IIR filters on up to two channels, with coefficients that glide toward their
 * targets. MSIIR turns each channel's frequency, Q and gain, each scaled by 1 + modulation, into a
 * biquad design. Coefficients normalises that design by a0 and publishes it through relaxed
 * atomics. For each block, a smacore::Filter snapshots those targets, copies its smoothers and
 * state into a Lane, runs a gliding or a settled loop, and writes the lane back. Two second-order
 * filters can instead share one loop on SamplePair values. After each block the state is cleared
 * when it is not finite and flushed to zero when it is tiny.
 */
#include "dsp/MSIIR.h"

#include <cmath>

//==============================================================================
void MSmoother::prepare (const juce::dsp::ProcessSpec&) noexcept
{
    // The amount is clamped to the bounds, then rounded through float, so the coefficient carries
    // only single precision; the spec is not used.
    coefficient = (double) (float) juce::jlimit (lowerBound, upperBound, amount);
}

//==============================================================================
namespace smacore
{
Coefficients::Coefficients() noexcept
{
    // Starts as the identity, with b0 = 1 and every other slot 0, so y = x until a design is
    // assigned.
    values[b0].store (1.0, std::memory_order_relaxed);
    for (int slot = b1; slot < maxSize; ++slot)
        values[(size_t) slot].store (0.0, std::memory_order_relaxed);
}

void Coefficients::assignImpl (double nb0, double nb1, double nb2, double na0, double na1, double na2) noexcept
{
    // A zero a0 gives k = 0 instead of a division by zero. For example, raw b0, b1, b2, a0, a1, a2
    // of 2, 4, 2, 2, 1, 0.5 become 1, 2, 1, 0.5, 0.25.
    const double k = na0 == 0.0 ? 0.0 : 1.0 / na0;
    const std::array<double, maxSize> normalised { nb0 * k, nb1 * k, nb2 * k, na1 * k, na2 * k };

    // Any non-finite value rejects the whole set, so the previous values and count stay as they
    // were.
    for (const double value : normalised)
        if (! std::isfinite (value))
            return;

    for (size_t slot = 0; slot < normalised.size(); ++slot)
        values[slot].store (normalised[slot], std::memory_order_relaxed);

    // The only count ever stored here is the full size.
    count.store (maxSize, std::memory_order_relaxed);
}

Coefficients::Snapshot Coefficients::load() const noexcept
{
    Snapshot snapshot;
    snapshot.size = count.load (std::memory_order_relaxed);
    for (size_t slot = 0; slot < snapshot.values.size(); ++slot)
        snapshot.values[slot] = values[slot].load (std::memory_order_relaxed);
    return snapshot;
}

//==============================================================================
// A channel's working copy for one block, kept apart from the filter so that
// the loops can hold it in registers while writing the output.
struct Filter::Lane
{
    // current holds what the smoothers held at block start and moves during a glide; targets is
    // the snapshot it glides to.
    std::array<double, Coefficients::maxSize> current, targets;
    // The glide factor read from the smoothers.
    double coefficient;
    // Recursion state carried from one sample to the next and back to the filter.
    double s0, s1;
    const double* input;
    double* output;
    int order;
    // True when current already equals targets; it selects the loops that skip the glide.
    bool settled;
};

Filter::Filter() noexcept
{
    // b0 at 1 matches the identity set that Coefficients starts with.
    smoothers[Coefficients::b0].setCurrentValue (1.0);
}

void Filter::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    for (auto& smoother : smoothers)
    {
        smoother.prepare (spec);
        // Every smoother restarts at 0 and then b0 at 1, so the smoothed values begin at the
        // identity and glide from there to the assigned targets.
        smoother.setCurrentValue (0.0);
    }
    smoothers[Coefficients::b0].setCurrentValue (1.0);
    clearState();
}

Filter::Lane Filter::beginBlock (const double* input, double* output) noexcept
{
    const auto snapshot = coefficients.load();

    // A change of order (only ever from the identity to a second-order set)
    // starts the new recursion from silence.
    if (snapshot.getOrder() != order)
    {
        order = snapshot.getOrder();
        clearState();
    }

    Lane lane {};
    lane.targets = snapshot.values;
    lane.current = getSmoothedCoefficients();
    // Every smoother is prepared alike, so one coefficient serves them all.
    lane.coefficient = smoothers[0].getCoefficient();
    lane.s0 = state[0];
    lane.s1 = state[1];
    lane.input = input;
    lane.output = output;
    lane.order = order;

    // Slots a first-order set leaves out sit at zero on both sides.
    lane.settled = lane.current == lane.targets;
    return lane;
}

void Filter::endBlock (const Lane& lane) noexcept
{
    // The glide would have left a settled value exactly on its target.
    const auto& values = lane.settled ? lane.targets : lane.current;
    for (size_t slot = 0; slot < values.size(); ++slot)
        smoothers[slot].setCurrentValue (values[slot]);

    // State returns to the filter only here. A lane that is never ended leaves the filter as it
    // was, apart from the state cleared on an order change.
    state = { lane.s0, lane.s1 };
}

// Per sample: every coefficient in use takes one glide step, then
//   y = b0 x + s0;  s0 = b1 x - a1 y + s1;  s1 = b2 x - a2 y
// Once every coefficient equals its target the glide step leaves it exactly
// where it is, so the settled variant uses the targets directly and gives the
// same output to the last bit.
template <bool gliding>
void Filter::runSecondOrder (Lane& lane, size_t numSamples) noexcept
{
    constexpr auto b0 = Coefficients::b0, b1 = Coefficients::b1, b2 = Coefficients::b2, a1 = Coefficients::a1,
                   a2 = Coefficients::a2;
    auto c = gliding ? lane.current : lane.targets;
    // Read through the lane: the targets need no registers of their own.
    const double* targets = lane.targets.data();
    const double k = lane.coefficient;
    double s0 = lane.s0, s1 = lane.s1;

    for (size_t i = 0; i < numSamples; ++i)
    {
        if constexpr (gliding)
            for (size_t slot = 0; slot < c.size(); ++slot)
                c[slot] = MSmoother::glide (c[slot], targets[slot], k);

        const double x = lane.input[i];
        // Transposed form: s0 and s1 carry partial sums from earlier samples. With the identity
        // set (b0 = 1, the rest 0), y = x and both sums stay at 0.
        const double y = c[b0] * x + s0;
        s0 = c[b1] * x - c[a1] * y + s1;
        s1 = c[b2] * x - c[a2] * y;
        lane.output[i] = y;
    }

    // Written back so that endBlock can hand the glided values to the smoothers.
    lane.current = c;
    lane.s0 = s0;
    lane.s1 = s1;
}

PairStage Filter::pairStageOf (const Lane& first, const Lane& second) noexcept
{
    PairStage stage;
    for (int slot = 0; slot < PairStage::numSlots; ++slot)
    {
        stage.targets[slot] = samplePair (first.targets[(size_t) slot], second.targets[(size_t) slot]);
        stage.current[slot] = samplePair (first.current[(size_t) slot], second.current[(size_t) slot]);
    }
    stage.coefficient = samplePair (first.coefficient, second.coefficient);
    stage.snap = samplePair (MSmoother::snapThreshold);
    stage.s0 = samplePair (first.s0, second.s0);
    stage.s1 = samplePair (first.s1, second.s1);
    // A settled lane's glide leaves it exactly where it is.
    stage.gliding = ! (first.settled && second.settled);
    return stage;
}

void Filter::keepPairStage (const PairStage& stage, Lane& first, Lane& second) noexcept
{
    for (int slot = 0; slot < PairStage::numSlots; ++slot)
    {
        // Only current and state come back; a run changes neither the targets nor the glide
        // factor.
        first.current[(size_t) slot] = stage.current[slot][0];
        second.current[(size_t) slot] = stage.current[slot][1];
    }
    first.s0 = stage.s0[0];
    second.s0 = stage.s0[1];
    first.s1 = stage.s1[0];
    second.s1 = stage.s1[1];
}

template <bool gliding>
void Filter::runSecondOrderPair (Lane& first, Lane& second, size_t numSamples) noexcept
{
    // The stage's values copied into locals that stay in registers: a
    // settled pair filters with its targets throughout.
    auto stage = pairStageOf (first, second);
    SamplePair c[PairStage::numSlots], t[PairStage::numSlots];
    for (int slot = 0; slot < PairStage::numSlots; ++slot)
    {
        t[slot] = stage.targets[slot];
        // With gliding false, c starts on the targets, so the biquad uses them throughout.
        c[slot] = gliding ? stage.current[slot] : t[slot];
    }
    const SamplePair k = stage.coefficient, snap = stage.snap;
    SamplePair s0 = stage.s0, s1 = stage.s1;
    const double* in0 = first.input;
    const double* in1 = second.input;
    double* out0 = first.output;
    double* out1 = second.output;

    for (size_t i = 0; i < numSamples; ++i)
    {
        if constexpr (gliding)
            for (int slot = 0; slot < PairStage::numSlots; ++slot)
                c[slot] = PairStage::glideStep (c[slot], t[slot], k, snap);

        // Both channels go through the same biquad step as one SamplePair.
        const SamplePair y = PairStage::biquad (c, samplePair (in0[i], in1[i]), s0, s1);
        out0[i] = y[0];
        out1[i] = y[1];
    }

    for (int slot = 0; slot < PairStage::numSlots; ++slot)
        stage.current[slot] = c[slot];
    stage.s0 = s0;
    stage.s1 = s1;
    // The results go back to the lanes, and endBlock then writes them to each filter.
    keepPairStage (stage, first, second);
}

bool Filter::beginPair (Filter& first, Filter& second, PairStage& stage) noexcept
{
    // Null pointers do no harm here: these lanes are only read for coefficients, state and order,
    // never run. beginBlock still applies an order change, which clears that filter's state.
    const auto firstLane = first.beginBlock (nullptr, nullptr);
    const auto secondLane = second.beginBlock (nullptr, nullptr);
    // The pair path covers only two second-order filters. Otherwise the caller gets false and
    // stage is left unchanged.
    if (firstLane.order != 2 || secondLane.order != 2)
        return false;

    stage = pairStageOf (firstLane, secondLane);
    return true;
}

// A settled pair never moved its values off the targets, so the current
// values are right either way.
void Filter::endPair (Filter& first, Filter& second, const PairStage& stage) noexcept
{
    for (size_t slot = 0; slot < (size_t) PairStage::numSlots; ++slot)
    {
        first.smoothers[slot].setCurrentValue (stage.current[slot][0]);
        second.smoothers[slot].setCurrentValue (stage.current[slot][1]);
    }
    // The stage's state becomes each filter's state, just as endBlock does for a lane.
    first.state = { stage.s0[0], stage.s1[0] };
    second.state = { stage.s0[1], stage.s1[1] };
}

// The identity a new filter starts with: y = b0 x + s0;  s0 = b1 x - a1 y
template <bool gliding>
void Filter::runFirstOrder (Lane& lane, size_t numSamples) noexcept
{
    constexpr auto b0 = Coefficients::b0, b1 = Coefficients::b1, a1 = Coefficients::a1;
    // Only b0, b1 and a1 take part; b2 and a2 are neither glided nor written back.
    double c0 = lane.current[b0], c1 = lane.current[b1], c3 = lane.current[a1];
    const double t0 = lane.targets[b0], t1 = lane.targets[b1], t3 = lane.targets[a1];
    const double k = lane.coefficient;
    double s0 = lane.s0;

    for (size_t i = 0; i < numSamples; ++i)
    {
        if constexpr (gliding)
        {
            c0 = MSmoother::glide (c0, t0, k);
            c1 = MSmoother::glide (c1, t1, k);
            c3 = MSmoother::glide (c3, t3, k);
        }
        const double x = lane.input[i];
        // The settled variant reads the targets directly, as runSecondOrder does.
        const double y = (gliding ? c0 : t0) * x + s0;
        s0 = (gliding ? c1 : t1) * x - (gliding ? c3 : t3) * y;
        lane.output[i] = y;
    }

    lane.current[b0] = c0;
    lane.current[b1] = c1;
    lane.current[a1] = c3;
    lane.s0 = s0;
}

void Filter::runLane (Lane& lane, size_t numSamples) noexcept
{
    // The variant is chosen once per block, which keeps the glide test out of the sample loop.
    if (lane.order == 2)
    {
        if (lane.settled)
            runSecondOrder<false> (lane, numSamples);
        else
            runSecondOrder<true> (lane, numSamples);
    }
    else
    {
        if (lane.settled)
            runFirstOrder<false> (lane, numSamples);
        else
            runFirstOrder<true> (lane, numSamples);
    }
}

void Filter::processInternal (const double* input, double* output, size_t numSamples) noexcept
{
    // In-place use works because each sample reads x before it writes y at the same index.
    auto lane = beginBlock (input, output);
    runLane (lane, numSamples);
    endBlock (lane);
}

void Filter::processInternalPair (Filter& first, double* firstData, Filter& second, double* secondData,
                                  size_t numSamples) noexcept
{
    // Each lane reads and writes its own channel in place.
    std::array<Lane, 2> lanes { first.beginBlock (firstData, firstData), second.beginBlock (secondData, secondData) };

    // A settled lane may glide beside one that is not: its glide leaves every
    // value exactly on its target.
    if (lanes[0].order == 2 && lanes[1].order == 2)
    {
        if (lanes[0].settled && lanes[1].settled)
            runSecondOrderPair<false> (lanes[0], lanes[1], numSamples);
        else
            runSecondOrderPair<true> (lanes[0], lanes[1], numSamples);
    }
    else
    {
        for (auto& lane : lanes)
            runLane (lane, numSamples);
    }

    first.endBlock (lanes[0]);
    second.endBlock (lanes[1]);
}

void Filter::snapToZero() noexcept
{
    // A sample that was not a number, or infinite, stays in the recursion for
    // good: the filter starts again from silence instead.
    if (! std::isfinite (state[0]) || ! std::isfinite (state[1]))
    {
        clearState();
        return;
    }

    for (auto& value : state)
        if (std::abs (value) <= (double) 1.0e-8f)
            value = 0.0;
}

std::array<double, Coefficients::maxSize> Filter::getSmoothedCoefficients() const noexcept
{
    std::array<double, Coefficients::maxSize> values;
    for (size_t slot = 0; slot < values.size(); ++slot)
        values[slot] = smoothers[slot].getCurrentValue();
    return values;
}

bool Filter::isSettled() const noexcept
{
    const auto snapshot = coefficients.load();
    // The test is exact equality: a glide that has not reached its target bit for bit is not
    // settled.
    for (size_t slot = 0; slot < snapshot.values.size(); ++slot)
        if (smoothers[slot].getCurrentValue() != snapshot.values[slot])
            return false;
    return true;
}
} // namespace smacore

//==============================================================================
namespace
{
struct EffectiveSettings
{
    // The values after modulation and the frequency limit. Comparing them decides whether the
    // second channel needs its own design.
    float frequency, q, gain;

    bool operator== (const EffectiveSettings& other) const noexcept
    {
        return frequency == other.frequency && q == other.q && gain == other.gain;
    }
};

// Raw b0, b1, b2, a0, a1, a2 of one type; false for types that compute none.
bool designBiquad (MSIIR::FilterType type, EffectiveSettings settings, double fs, std::array<double, 6>& raw) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const double f = settings.frequency;
    const double q = settings.q;

    switch (type)
    {
        case MSIIR::LowPass:
        case MSIIR::BandPass:
        {
            // n is the cotangent of the normalised frequency. For example, f = fs/4 gives n = 1, c
            // = 1/(2 + 1/q) and a1 = 0.
            const double n = 1.0 / std::tan (pi * f / fs);
            const double c = 1.0 / (1.0 + n / q + n * n);
            const double a1 = 2.0 * c * (1.0 - n * n);
            const double a2 = c * (1.0 - n / q + n * n);
            // Low pass and band pass share the denominator; band pass has no b1 term.
            if (type == MSIIR::LowPass)
                raw = { c, 2.0 * c, c, 1.0, a1, a2 };
            else
                raw = { c * n / q, 0.0, -c * n / q, 1.0, a1, a2 };
            return true;
        }

        case MSIIR::HighPass:
        {
            // High pass uses tan directly, which mirrors the low-pass numerator with b1 = -2c.
            const double n = std::tan (pi * f / fs);
            const double c = 1.0 / (1.0 + n / q + n * n);
            raw = { c, -2.0 * c, c, 1.0, 2.0 * c * (n * n - 1.0), c * (1.0 - n / q + n * n) };
            return true;
        }

        case MSIIR::Peak:
        case MSIIR::LowShelf:
        case MSIIR::HighShelf:
        {
            // Peak and shelves floor the frequency at 2 Hz; the other types use it as given.
            const double g = settings.gain;
            // A is the square root of the linear gain, so a gain of 4 gives A = 2, and a gain of
            // zero or below gives A = 0.
            const double A = g > 0.0 ? std::sqrt (g) : 0.0;
            // The floor is tested on the single-precision frequency.
            const double w = 2.0 * pi * (double) std::max (settings.frequency, 2.0f) / fs;
            const double cosw = std::cos (w);

            if (type == MSIIR::Peak)
            {
                // A scales alpha in the numerator and divides it in the denominator, so the gain
                // at the centre frequency is A squared, the linear gain itself.
                const double alpha = std::sin (w) / (2.0 * q);
                raw = { 1.0 + alpha * A, -2.0 * cosw, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cosw, 1.0 - alpha / A };
                return true;
            }

            // beta equals 2 sqrt(A) alpha, the shelf term taken from Q.
            const double beta = std::sin (w) * std::sqrt (A) / q;
            if (type == MSIIR::LowShelf)
                raw = { A * ((A + 1.0) - (A - 1.0) * cosw + beta),
                        2.0 * A * ((A - 1.0) - (A + 1.0) * cosw),
                        A * ((A + 1.0) - (A - 1.0) * cosw - beta),
                        (A + 1.0) + (A - 1.0) * cosw + beta,
                        -2.0 * ((A - 1.0) + (A + 1.0) * cosw),
                        (A + 1.0) + (A - 1.0) * cosw - beta };
            else
                raw = { A * ((A + 1.0) + (A - 1.0) * cosw + beta),
                        -2.0 * A * ((A - 1.0) + (A + 1.0) * cosw),
                        A * ((A + 1.0) + (A - 1.0) * cosw - beta),
                        (A + 1.0) - (A - 1.0) * cosw + beta,
                        2.0 * ((A - 1.0) - (A + 1.0) * cosw),
                        (A + 1.0) - (A - 1.0) * cosw - beta };
            return true;
        }

        default:
            // Unknown types compute nothing, and updateCoefficients then leaves the targets of
            // both filters untouched.
            return false;
    }
}
} // namespace

// The second constructor argument is not used, and neither is the int passed to prepare.
MSIIR::MSIIR (FilterType filterType, int) : type (filterType) {}

void MSIIR::prepare (juce::dsp::ProcessSpec spec, int)
{
    // The rate is stored first, since updateCoefficients designs at this rate.
    sampleRate.store (spec.sampleRate, std::memory_order_relaxed);

    for (auto& filter : filters)
        filter.prepare (spec);

    updateCoefficients();

    for (auto& filter : filters)
        filter.clearState();
}

void MSIIR::updateCoefficients() noexcept
{
    const double fs = getSampleRate();
    // The frequency is capped just under Nyquist. At 48000 Hz the limit is 22848 Hz, where πf/fs
    // is 0.476π, short of the π/2 at which tan diverges.
    const float limit = 0.476f * (float) fs;

    const auto effective = [limit] (const Settings& s)
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        // Each setting is its base value times (1 + modulation): 1000 Hz with a modulation of 0.5
        // becomes 1500 Hz, and a modulation of -1 gives 0.
        float f = s.frequency.load (relaxed) * (1.0f + s.frequencyModulation.load (relaxed));
        if (f >= limit)
            f = limit;
        return EffectiveSettings { f,
                                   s.q.load (relaxed) * (1.0f + s.qModulation.load (relaxed)),
                                   s.gain.load (relaxed) * (1.0f + s.gainModulation.load (relaxed)) };
    };

    const auto first = effective (settings[0]);
    const auto second = effective (settings[1]);

    std::array<double, 6> raw;
    // An undesigned type returns before either filter is touched.
    if (! designBiquad (type, first, fs, raw))
        return;

    // assignImpl may still reject a non-finite design, which leaves that filter's previous targets
    // in place.
    filters[0].coefficients.assignImpl (raw[0], raw[1], raw[2], raw[3], raw[4], raw[5]);

    // Both channels usually share their settings; the design is then reused.
    if (! (second == first))
        designBiquad (type, second, fs, raw);

    // raw holds either the second design or, when the settings are equal, the first one again.
    filters[1].coefficients.assignImpl (raw[0], raw[1], raw[2], raw[3], raw[4], raw[5]);
}

void MSIIR::processChannels (double* first, double* second, size_t numSamples) noexcept
{
    // With one channel only, filters[0] runs; filters[1] keeps its state untouched.
    if (second != nullptr)
        smacore::Filter::processInternalPair (filters[0], first, filters[1], second, numSamples);
    else
        filters[0].processInternal (first, first, numSamples);

    // Run after every block, so a non-finite or tiny state is dealt with before the next block.
    filters[0].snapToZero();
    if (second != nullptr)
        filters[1].snapToZero();
}

void MSIIR::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int channels = buffer.getNumChannels();
    // A bypassed filter leaves the buffer as it was, and channels beyond the second are never
    // filtered.
    if (isBypassed() || channels == 0)
        return;

    processChannels (buffer.getWritePointer (0), channels > 1 ? buffer.getWritePointer (1) : nullptr,
                     (size_t) buffer.getNumSamples());
}

void MSIIR::process (juce::dsp::AudioBlock<double>& block) noexcept
{
    const size_t channels = block.getNumChannels();
    if (isBypassed() || channels == 0)
        return;

    processChannels (block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr,
                     block.getNumSamples());
}

void MSIIR::store (int channel, std::atomic<float> Settings::*field, float value) noexcept
{
    // For an invalid channel the setter does nothing, and load returns 0.
    if (isValidChannel (channel))
        (settings[(size_t) channel].*field).store (value, std::memory_order_relaxed);
}

float MSIIR::load (int channel, std::atomic<float> Settings::*field) const noexcept
{
    return isValidChannel (channel) ? (settings[(size_t) channel].*field).load (std::memory_order_relaxed) : 0.0f;
}

void MSIIR::setFrequency (int channel, float hz) noexcept { store (channel, &Settings::frequency, hz); }
void MSIIR::setQ (int channel, float q) noexcept { store (channel, &Settings::q, q); }
void MSIIR::setGain (int channel, float linearGain) noexcept { store (channel, &Settings::gain, linearGain); }

void MSIIR::setFrequencyModulation (int channel, float factor) noexcept
{
    store (channel, &Settings::frequencyModulation, factor);
}

void MSIIR::setQModulation (int channel, float factor) noexcept { store (channel, &Settings::qModulation, factor); }

void MSIIR::setGainModulation (int channel, float factor) noexcept
{
    store (channel, &Settings::gainModulation, factor);
}

float MSIIR::getFrequency (int channel) const noexcept { return load (channel, &Settings::frequency); }
float MSIIR::getQ (int channel) const noexcept { return load (channel, &Settings::q); }
float MSIIR::getGain (int channel) const noexcept { return load (channel, &Settings::gain); }

const smacore::Filter& MSIIR::filterFor (int channel) const noexcept
{
    // An invalid channel reads filter 0 instead of failing.
    return filters[isValidChannel (channel) ? (size_t) channel : 0];
}

smacore::Coefficients::Snapshot MSIIR::getTargetCoefficients (int channel) const noexcept
{
    return filterFor (channel).coefficients.load();
}

std::array<double, smacore::Coefficients::maxSize> MSIIR::getSmoothedCoefficients (int channel) const noexcept
{
    return filterFor (channel).getSmoothedCoefficients();
}

bool MSIIR::isSettled (int channel) const noexcept
{
    return filterFor (channel).isSettled();
}

bool MSIIR::beginPair (smacore::PairStage& stage) noexcept
{
    // Bypass short-circuits the call, so neither filter's beginBlock runs and no state is cleared.
    return ! isBypassed() && smacore::Filter::beginPair (filters[0], filters[1], stage);
}

void MSIIR::endPair (const smacore::PairStage& stage) noexcept
{
    // Follows a beginPair that returned true, with the same stage. The snap matches what
    // processChannels does after each block.
    smacore::Filter::endPair (filters[0], filters[1], stage);
    filters[0].snapToZero();
    filters[1].snapToZero();
}
