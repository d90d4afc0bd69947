// The framework declares its plug-in message thread with its X11 types; they
// stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "platform/Lv2MessageThreadHold.h"

struct Lv2MessageThreadHold::Held
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
#if JUCE_LINUX || JUCE_BSD
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
#endif
};

Lv2MessageThreadHold::Lv2MessageThreadHold() : held (std::make_unique<Held>()) {}

Lv2MessageThreadHold::~Lv2MessageThreadHold() = default;

void Lv2MessageThreadHold::whileHeld (const std::function<void()>& cleanup) const
{
#if JUCE_LINUX || JUCE_BSD
    if (held->messageThread->isRunning())
    {
        const juce::MessageManagerLock lock;
        cleanup();
        return;
    }
#endif
    cleanup();
}
