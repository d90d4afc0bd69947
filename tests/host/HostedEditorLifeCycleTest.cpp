#include "host/AudioThread.h"
#include "host/HostedPlugin.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

using namespace host_testing;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int largestBlock = 256;

// A user's mouse and keyboard on the display: presses go to whatever window
// lies under the pointer, the plug-in's own windows included.
class User
{
public:
    User() : display (XOpenDisplay (nullptr)) {}
    ~User()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isAvailable() const
    {
        int event, error, major, minor;
        return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    void click (juce::Point<int> onScreen)
    {
        XTestFakeMotionEvent (display, -1, onScreen.x, onScreen.y, 0);
        XTestFakeButtonEvent (display, 1, True, 0);
        XFlush (display);
        runMessageLoop (150); // held as a hand holds it: menus watch the button
        XTestFakeButtonEvent (display, 1, False, 0);
        XFlush (display);
        runMessageLoop (400);
    }

    void press (KeySym key)
    {
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, 0);
        XFlush (display);
        runMessageLoop (100);
        XTestFakeKeyEvent (display, code, False, 0);
        XFlush (display);
        runMessageLoop (300);
    }

private:
    Display* display;
};

// The editor's places at its default size (285 by 552).
const juce::Point<int> presetNameBox{141, 12};
const juce::Point<int> menuButton{271, 12};

// Opens the preset browser, then the about overlay through the menu's first
// item. The VST3 editor's menu opens to the right of the pointer as a window
// of its own; the LV2 editor's stays inside the editor, to the left, and
// takes the keys.
void openBrowserAndAbout (juce::AudioProcessorEditor& editor, Format format, User& user)
{
    const auto origin = editor.getScreenPosition();
    user.click (origin + presetNameBox);
    user.click (origin + menuButton);

    if (format == Format::vst3)
    {
        user.click (origin + menuButton + juce::Point<int> (30, 10));
    }
    else
    {
        user.press (XK_Down);
        user.press (XK_Return);
    }
}

// An editor window the host shows for an instance. Closing it tells the
// instance first, as hosts do.
struct EditorWindow
{
    EditorWindow (juce::AudioPluginInstance& owner, juce::Point<int> topLeft)
        : instance (owner), editor (owner.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (topLeft);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~EditorWindow()
    {
        if (editor != nullptr)
            instance.editorBeingDeleted (editor.get());
    }

    juce::AudioPluginInstance& instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

struct Setting
{
    const char* identifier;
    float normalised;
};

// What each instance of a format is set to: the Bypass on in one, the
// oversampling (and its latency) in the other.
const std::vector<Setting> settingsOf[] = {
    {{"kt_morvane_bypass_btn", 1.0f}, {"kt_morvane_ratio_sldr", 1.0f}},
    {{"kt_morvane_os_btn", 1.0f}, {"kt_morvane_ostype_sldr", 1.0f}, {"kt_morvane_sc_btn", 1.0f}},
};

// One host session: instances of both formats at once, audio running, every
// editor open with its preset browser and about overlay up, states saved and
// restored across instances, then every editor closed and every instance
// released at once, the plug-ins' timers still running.
void runSession (User& user)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<Format> formats;

    for (const auto format : {Format::vst3, Format::lv2})
        for (const auto& settings : settingsOf)
        {
            auto instance = loadPlugin (format, sampleRate, largestBlock);
            ASSERT_NE (instance, nullptr);
            instance->prepareToPlay (sampleRate, largestBlock);

            for (const auto& setting : settings)
                findParameter (*instance, format, setting.identifier)->setValueNotifyingHost (setting.normalised);

            instances.push_back (std::move (instance));
            formats.push_back (format);
        }

    std::vector<juce::AudioPluginInstance*> running;
    for (const auto& instance : instances)
        running.push_back (instance.get());

    juce::Random lengths (7); // used on the audio thread only
    AudioThread audio (running, [&lengths] { return 1 + lengths.nextInt (largestBlock); });

    std::vector<std::unique_ptr<EditorWindow>> windows;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        windows.push_back (
            std::make_unique<EditorWindow> (*instances[i], juce::Point<int> (20 + 310 * static_cast<int> (i), 20)));
        ASSERT_NE (windows.back()->editor, nullptr);
    }

    runMessageLoop (500);
    for (size_t i = 0; i < windows.size(); ++i)
        openBrowserAndAbout (*windows[i]->editor, formats[i], user);

    // Each instance takes on its neighbour's state while audio runs.
    for (size_t i = 0; i + 1 < instances.size(); i += 2)
    {
        const auto first = hostStateOf (*instances[i]);
        const auto second = hostStateOf (*instances[i + 1]);
        instances[i]->setStateInformation (second.getData(), static_cast<int> (second.getSize()));
        instances[i + 1]->setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    }

    runMessageLoop (300);
    EXPECT_GT (audio.blocksRun(), 0);
    EXPECT_TRUE (audio.outputStayedFinite());

    // Leaving: the windows close, the audio stops and the instances go, with
    // nothing run on the message thread in between.
    windows.clear();
}

TEST (HostedEditorLifeCycle, TwoSessionsInOneProcess)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display: run through ctest, which brings up a virtual one";

    User user;
    ASSERT_TRUE (user.isAvailable()) << "the display offers no XTEST extension";

    for (int session = 0; session < 2; ++session)
    {
        SCOPED_TRACE ("session " + juce::String (session + 1));
        runSession (user);
        runMessageLoop (100);
    }
}
} // namespace
