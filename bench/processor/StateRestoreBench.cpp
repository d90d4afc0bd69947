#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <vector>

#include "processor/PluginProcessor.h"
#include "processor/StateBytes.h"

// Restoring large crafted states, next to the framework's own parse of the
// same XML text: the restore must stay within a small factor of the parse
// however the text is shaped. Argument: the number of attributes or child
// elements. Counters: bytes of state per second.
namespace
{
const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Indices in a scrambled order, so names reach every lookup unsorted.
std::vector<int> scrambled (int count)
{
    std::vector<int> order (static_cast<size_t> (count));
    std::iota (order.begin(), order.end(), 0);
    std::shuffle (order.begin(), order.end(), std::mt19937 (7));
    return order;
}

// One parameter element carrying count attributes of different names
// besides its own two.
juce::String manyAttributeNames (int count)
{
    juce::MemoryOutputStream text;
    text << declaration << "<MRVN><PARAM id=\"" << pAttackSldr << "\" value=\"1.0\"";
    for (const int i : scrambled (count))
        text << " a" << i << "=\"1\"";
    text << "/></MRVN>";
    return text.toString();
}

// count attributes on parameter elements that carry as many as the restore
// takes, under the few names a state may use.
juce::String manyAttributes (int count)
{
    const int perElement = StateBytes::maximumNames - 5; // our own five names aside
    juce::MemoryOutputStream text;
    text << declaration << "<MRVN>";
    for (int element = 0; element < count / perElement; ++element)
    {
        text << "<PARAM id=\"" << pAttackSldr << "\" value=\"1.0\"";
        for (int i = 0; i < perElement; ++i)
            text << " a" << i << "=\"1\"";
        text << "/>";
    }
    text << "</MRVN>";
    return text.toString();
}

// Many settings entries, each with a key of its own.
juce::String manyChildren (int count)
{
    juce::MemoryOutputStream text;
    text << declaration << "<MRVN>";
    for (const int i : scrambled (count))
        text << "<EXTRA id=\"k" << i << "\" value=\"1\"/>";
    text << "</MRVN>";
    return text.toString();
}

// Many parameter elements, every other one with a value the restore drops.
juce::String manyParameters (int count)
{
    juce::MemoryOutputStream text;
    text << declaration << "<MRVN>";
    for (int i = 0; i < count; ++i)
        text << "<PARAM id=\"" << pAttackSldr << "\" value=\"" << (i % 2 == 0 ? "nan" : "1.0") << "\"/>";
    text << "</MRVN>";
    return text.toString();
}

juce::MemoryBlock stateBytesOf (const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (xmlText.getNumBytesAsUTF8()));
    out << xmlText;
    out.writeByte (0);
    return out.getMemoryBlock();
}

template <juce::String (*makeText) (int)> void restore (benchmark::State& state)
{
    const auto bytes = stateBytesOf (makeText (static_cast<int> (state.range (0))));
    PluginProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));

    state.SetBytesProcessed (state.iterations() * static_cast<int64_t> (bytes.getSize()));
}

template <juce::String (*makeText) (int)> void frameworkParse (benchmark::State& state)
{
    const auto text = makeText (static_cast<int> (state.range (0)));

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::parseXML (text));

    state.SetBytesProcessed (state.iterations() * static_cast<int64_t> (text.getNumBytesAsUTF8()));
}

void sizes (benchmark::internal::Benchmark* b)
{
    b->Arg (40000)->Arg (400000)->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK_TEMPLATE (restore, manyAttributes)->Apply (sizes);
BENCHMARK_TEMPLATE (frameworkParse, manyAttributes)->Apply (sizes);
BENCHMARK_TEMPLATE (restore, manyChildren)->Apply (sizes);
BENCHMARK_TEMPLATE (frameworkParse, manyChildren)->Apply (sizes);
BENCHMARK_TEMPLATE (restore, manyParameters)->Apply (sizes);
BENCHMARK_TEMPLATE (frameworkParse, manyParameters)->Apply (sizes);
// Last: the framework keeps every name it parses for the whole process.
BENCHMARK_TEMPLATE (restore, manyAttributeNames)->Apply (sizes);
BENCHMARK_TEMPLATE (frameworkParse, manyAttributeNames)->Apply (sizes);
