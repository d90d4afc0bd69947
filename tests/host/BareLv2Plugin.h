#pragma once

#include <juce_core/juce_core.h>

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The plug-in driven through the LV2 interface itself, as jalv or Ardour drive
// it, for what the framework's hosting never does: asking for the parameters'
// values (patch:Get), calling the state interface directly and reading every
// message the plug-in sends. Runs blocks of silence on the calling thread.
namespace host_testing
{
class BareLv2Plugin
{
public:
    BareLv2Plugin (double sampleRate = 44100.0, int blockSize = 512);
    ~BareLv2Plugin();

    // Whether the bundle loaded and the plug-in instantiated; the test has
    // failed with the reason when not.
    bool isReady() const;

    // The identifiers of the parameters the plug-in declares (patch:writable),
    // which hosts show.
    juce::StringArray declaredParameters() const;

    // The plug-in's URI and its maker's mailbox as hosts read them.
    juce::String uri() const;
    juce::String makersMailbox() const;

    // Messages the plug-in receives before the next block.
    void askForValues();                                        // patch:Get
    void set (const juce::String& identifier, float realValue); // patch:Set

    // A value the plug-in reported in a block, in the order it sent them.
    struct Report
    {
        juce::String identifier;
        float value;
    };

    // Runs one block and returns the values the plug-in reported in it.
    std::vector<Report> runBlock();

    // The properties the plug-in stores through its state interface.
    using State = std::map<LV2_URID, std::pair<LV2_URID, std::vector<char>>>; // key -> (type, bytes)
    State save();
    void restore (const State& state);

private:
    struct Ports;

    LV2_URID map (const char* uri);
    juce::String identifierOf (LV2_URID property) const;
    void writeMessages();
    std::vector<Report> readReports();

    std::vector<std::string> uris;
    LV2_URID_Map mapFeatureData{this, nullptr};
    int blockSize;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::unique_ptr<Ports> ports;

    struct Message
    {
        LV2_URID property; // 0 for patch:Get
        float value;
    };
    std::vector<Message> pending;
};
} // namespace host_testing
