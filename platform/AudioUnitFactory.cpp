// Audio Unit entry points (macOS, Audio Unit target only).
//
// The host finds the component through the factory function its Info.plist
// names: "MorvaneAUFactory" (export prefix "MorvaneAU"). The framework's client
// exports "JuceAUFactory" and, for that prefix, "MorvaneAUFactory" with the same
// body. The definition below is a weak fallback forwarding to the framework's
// factory, so the component loads whichever way the client is built; when the
// client defines the function itself, its definition wins at link time.

#include <AudioToolbox/AudioToolbox.h>

extern "C" void* JuceAUFactory (const AudioComponentDescription* description);

extern "C" __attribute__ ((weak, visibility ("default"))) void*
MorvaneAUFactory (const AudioComponentDescription* description)
{
    return JuceAUFactory (description);
}
