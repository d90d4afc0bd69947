/*
 * Loads the LV2 bundle with lilv, instantiates its plug-in with a URID map, bounded-block-length
 * and options features, connects each port to buffers held in Ports, and activates it. map issues
 * URIDs as one-based positions in uris, and identifierOf turns a parameter's URID back into its
 * identifier. set and askForValues queue messages that runBlock forges into the input sequence
 * before running one block; it then reads the patch:Set reports from the output sequence. save and
 * restore call the state interface with a std::map as the store.
 */
#include "host/BareLv2Plugin.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

namespace host_testing
{
namespace
{
constexpr uint32_t messageCapacity = 1u << 16; // bytes of each message buffer

// An atom buffer, aligned to 8 bytes as atoms must be.
struct AtomBuffer
{
    // 8192 64-bit words give 65536 bytes aligned to 8.
    std::vector<uint64_t> storage = std::vector<uint64_t> (messageCapacity / sizeof (uint64_t));

    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
};

// A class node of lilv's, freed with it.
struct Node
{
    // Frees the node when it goes out of scope, so the nodes in the constructor and
    // declaredParameters need no cleanup on any path.
    Node (LilvWorld* world, const char* uri) : node (lilv_new_uri (world, uri)) {}
    ~Node() { lilv_node_free (node); }
    LilvNode* node;
};
} // namespace

// What the host lends the instance for its whole life: features and buffers.
struct BareLv2Plugin::Ports
{
    int32_t maxBlockLength = 0;
    // The second option stays all zeros and ends the list, as the options feature expects.
    LV2_Options_Option options[2]{};
    LV2_Feature mapFeature{LV2_URID__map, nullptr};
    LV2_Feature boundedBlockLength{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, nullptr};
    const LV2_Feature* features[4]{&mapFeature, &boundedBlockLength, &optionsFeature, nullptr};

    // std::map never moves its elements, so the pointers given to the plug-in stay valid as later
    // ports are added; the vectors are never resized.
    std::map<uint32_t, std::vector<float>> audio; // port index -> samples
    std::map<uint32_t, float> controls;           // port index -> value
    AtomBuffer messagesIn, messagesOut;
};

BareLv2Plugin::BareLv2Plugin (double sampleRate, int blockSizeIn)
    : blockSize (blockSizeIn), world (lilv_world_new()), ports (std::make_unique<Ports>())
{
    // A captureless lambda converts to the C function pointer; the handle is this, set where
    // mapFeatureData is initialised.
    mapFeatureData.map = [] (LV2_URID_Map_Handle handle, const char* uri)
    { return static_cast<BareLv2Plugin*> (handle)->map (uri); };

    // lilv takes a bundle as a directory URI ending in a slash.
    const auto bundle = juce::File (MORVANE_LV2_BUNDLE).getFullPathName() + "/";
    auto* bundleUri = lilv_new_file_uri (world, nullptr, bundle.toRawUTF8());
    lilv_world_load_bundle (world, bundleUri);
    lilv_node_free (bundleUri);

    const auto* plugins = lilv_world_get_all_plugins (world);
    // Keeps the last plug-in listed, which is the only one when the bundle holds one; with none,
    // plugin stays null.
    LILV_FOREACH (plugins, i, plugins)
    {
        plugin = lilv_plugins_get (plugins, i); // the bundle holds one
    }

    // Returning here leaves instance null, so isReady is false and the destructor frees only the
    // world.
    if (plugin == nullptr)
    {
        ADD_FAILURE() << "no plug-in in " << bundle;
        return;
    }

    auto& p = *ports;
    p.maxBlockLength = blockSize;
    // Tells the plug-in the largest block it will get, the blockSize that runBlock always runs;
    // the value lives in Ports so the pointer stays valid while the instance lives.
    p.options[0] = {LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int),
                    &p.maxBlockLength};
    p.mapFeature.data = &mapFeatureData;
    p.optionsFeature.data = p.options;

    // Feature data must be filled in first, as the plug-in may read the map and options while
    // instantiating.
    instance = lilv_plugin_instantiate (plugin, sampleRate, p.features);

    if (instance == nullptr)
    {
        ADD_FAILURE() << "the plug-in in " << bundle << " did not instantiate";
        return;
    }

    const Node audioPort (world, LILV_URI_AUDIO_PORT), controlPort (world, LILV_URI_CONTROL_PORT),
        atomPort (world, LILV_URI_ATOM_PORT), inputPort (world, LILV_URI_INPUT_PORT);

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        void* data = nullptr;

        if (lilv_port_is_a (plugin, port, audioPort.node))
        {
            // blockSize zeroed samples; inputs are never written afterwards, so every block
            // carries silence.
            data = (p.audio[index] = std::vector<float> (static_cast<size_t> (blockSize))).data();
        }
        else if (lilv_port_is_a (plugin, port, controlPort.node))
        {
            LilvNode* defaultValue = nullptr;
            // Only the default is asked for; a port without one starts at 0.
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            p.controls[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            data = &p.controls[index];
        }
        else if (lilv_port_is_a (plugin, port, atomPort.node))
        {
            const auto input = lilv_port_is_a (plugin, port, inputPort.node);
            // Atom inputs read messagesIn; any other atom port writes messagesOut.
            data = (input ? p.messagesIn : p.messagesOut).sequence();
        }

        lilv_instance_connect_port (instance, index, data);
    }

    lilv_instance_activate (instance);
}

BareLv2Plugin::~BareLv2Plugin()
{
    if (instance != nullptr)
    {
        // Deactivated before it is freed, and the world is freed last, since the plug-in's data
        // belongs to it.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    lilv_world_free (world);
}

bool BareLv2Plugin::isReady() const
{
    return instance != nullptr;
}

juce::StringArray BareLv2Plugin::declaredParameters() const
{
    juce::StringArray identifiers;
    const Node writable (world, LV2_PATCH__writable);
    // Each patch:writable object of the plug-in's URI; the identifier is the text after its last
    // colon, so a URI ending in :kt_morvane_attack_sldr gives kt_morvane_attack_sldr.
    auto* properties = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable.node, nullptr);

    LILV_FOREACH (nodes, i, properties)
    {
        const juce::String uri (lilv_node_as_uri (lilv_nodes_get (properties, i)));
        identifiers.add (uri.fromLastOccurrenceOf (":", false, false));
    }

    lilv_nodes_free (properties);
    return identifiers;
}

juce::String BareLv2Plugin::uri() const
{
    return lilv_node_as_uri (lilv_plugin_get_uri (plugin));
}

juce::String BareLv2Plugin::makersMailbox() const
{
    // The returned node is owned here and is null when no mailbox is declared.
    auto* mailbox = lilv_plugin_get_author_email (plugin);
    const juce::String text (mailbox != nullptr ? lilv_node_as_string (mailbox) : "");
    lilv_node_free (mailbox);
    return text;
}

LV2_URID BareLv2Plugin::map (const char* uri)
{
    // A linear search: the first URI mapped gets 1, the second 2, and mapping the first again
    // gives 1 again; 0 is never issued, as LV2 keeps it for no URID.
    const auto found = std::find (uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return static_cast<LV2_URID> (found - uris.begin()) + 1;

    uris.emplace_back (uri);
    return static_cast<LV2_URID> (uris.size());
}

juce::String BareLv2Plugin::identifierOf (LV2_URID property) const
{
    if (property == 0 || property > uris.size())
        return {};

    // The plug-in's URI, a colon and the parameter's identifier.
    return juce::String (uris[property - 1]).fromLastOccurrenceOf (":", false, false);
}

void BareLv2Plugin::askForValues()
{
    pending.push_back ({0, 0.0f});
}

void BareLv2Plugin::set (const juce::String& identifier, float realValue)
{
    // Maps the plug-in's URI, a colon and the identifier, the form identifierOf splits again.
    pending.push_back ({map ((uri() + ":" + identifier).toRawUTF8()), realValue});
}

void BareLv2Plugin::writeMessages()
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &mapFeatureData);
    // Written even when nothing is pending, so an empty sequence replaces the last block's
    // messages and none is sent twice.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (ports->messagesIn.sequence()), messageCapacity);

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& message : pending)
    {
        // Every message is stamped at frame 0, the start of the block.
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;

        if (message.property == 0)
        {
            lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Get));
        }
        else
        {
            lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, message.property);
            lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, message.value);
        }

        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
    pending.clear();
}

std::vector<BareLv2Plugin::Report> BareLv2Plugin::readReports()
{
    std::vector<Report> reports;
    const auto* sequence = ports->messagesOut.sequence();

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        // Only patch:Set objects whose property is a URID and whose value is a Float become
        // reports; other events are skipped.
        if (event->body.type != map (LV2_ATOM__Object))
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != map (LV2_PATCH__Set))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);

        if (property != nullptr && value != nullptr && property->type == map (LV2_ATOM__URID) &&
            value->type == map (LV2_ATOM__Float))
            reports.push_back ({identifierOf (reinterpret_cast<const LV2_Atom_URID*> (property)->body),
                                reinterpret_cast<const LV2_Atom_Float*> (value)->body});
    }

    return reports;
}

std::vector<BareLv2Plugin::Report> BareLv2Plugin::runBlock()
{
    writeMessages();

    // An output sequence arrives as a chunk whose size is the room it offers.
    auto& out = ports->messagesOut.sequence()->atom;
    // Reset before each run: 65536 bytes less the 8-byte atom header leaves 65528 bytes of room.
    out.type = map (LV2_ATOM__Chunk);
    out.size = messageCapacity - static_cast<uint32_t> (sizeof (LV2_Atom));

    lilv_instance_run (instance, static_cast<uint32_t> (blockSize));
    return readReports();
}

BareLv2Plugin::State BareLv2Plugin::save()
{
    const auto* stateInterface =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    State state;

    if (stateInterface == nullptr)
    {
        ADD_FAILURE() << "the plug-in has no state interface";
        return state;
    }

    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                           uint32_t) -> LV2_State_Status
    {
        // Copies the bytes and their type, overwriting any earlier value under the same key.
        const auto* bytes = static_cast<const char*> (value);
        (*static_cast<State*> (handle))[key] = {type, std::vector<char> (bytes, bytes + size)};
        return LV2_STATE_SUCCESS;
    };

    // EXPECT rather than ASSERT, so the properties stored so far are still returned on failure.
    EXPECT_EQ (stateInterface->save (lilv_instance_get_handle (instance), store, &state,
                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, ports->features),
               LV2_STATE_SUCCESS);
    return state;
}

void BareLv2Plugin::restore (const State& state)
{
    const auto* stateInterface =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

    if (stateInterface == nullptr)
    {
        ADD_FAILURE() << "the plug-in has no state interface";
        return;
    }

    // Returns pointers into the caller's State, valid while it lives; a missing key gives null,
    // which the plug-in sees as the property not being stored.
    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) -> const void*
    {
        const auto& stored = *static_cast<const State*> (handle);
        const auto found = stored.find (key);
        if (found == stored.end())
            return nullptr;

        *size = found->second.second.size();
        *type = found->second.first;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.second.data();
    };

    EXPECT_EQ (stateInterface->restore (lilv_instance_get_handle (instance), retrieve, const_cast<State*> (&state), 0,
                                        ports->features),
               LV2_STATE_SUCCESS);
}
} // namespace host_testing
