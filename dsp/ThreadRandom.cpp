/*
 * Gives each calling thread its own random generator and draws small drift values from it.
 */
#include "ThreadRandom.h"

juce::Random& threadRandom()
{
    thread_local juce::Random generator;
    return generator;
}

double threadRandomDrift()
{
    // For example, 9999 becomes 0.9999, then 0.009999, the largest value returned.
    return (double) threadRandom().nextInt (10000) / 10000.0 / 100.0;
}
