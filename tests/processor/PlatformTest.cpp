/*
 * Tests the platform layer. It covers where the shared-documents and application-support folders
 * come from under the XDG variables and HOME, and where the presets folder lies. It also checks
 * how Audio Unit parameter numbers are derived from identifiers, and how the processor's state is
 * saved into and restored from a host's class-info dictionary. Each case sets the environment
 * through ScopedEnvironment objects whose scope spans just that case.
 */
#include "support/ProcessorTesting.h"

#include <cstring>
#include <set>

#include <pwd.h>
#include <unistd.h>

#include "platform/AudioUnitClient.h"
#include "platform/SystemFolders.h"

using namespace testing_support;

namespace
{
TEST (SystemFolders, FollowTheXdgVariablesOrFallBackBelowHome)
{
    // HOME is fixed, so every fallback path below is known in advance.
    ScopedEnvironment home ("HOME", juce::String ("/home/tester"));

    struct Case
    {
        std::optional<juce::String> value;
        const char* expectedData;
        const char* expectedConfig;
    };

    // Only an absolute path is taken. Unset, empty, relative and tilde-led values all fall back to
    // .local/share and .config below HOME.
    const Case cases[] = {
        {juce::String ("/srv/xdg"), "/srv/xdg", "/srv/xdg"},
        {std::nullopt, "/home/tester/.local/share", "/home/tester/.config"},
        {juce::String(), "/home/tester/.local/share", "/home/tester/.config"},
        {juce::String ("relative/path"), "/home/tester/.local/share", "/home/tester/.config"},
        {juce::String ("~/elsewhere"), "/home/tester/.local/share", "/home/tester/.config"},
    };

    for (const auto& c : cases)
    {
        // Both variables get the same value in each case. The data variable decides
        // sharedDocuments, and the config variable decides applicationSupport.
        ScopedEnvironment data ("XDG_DATA_HOME", c.value);
        ScopedEnvironment config ("XDG_CONFIG_HOME", c.value);

        EXPECT_EQ (SystemFolders::sharedDocuments().getFullPathName(), c.expectedData) << c.value.value_or ("unset");
        EXPECT_EQ (SystemFolders::applicationSupport().getFullPathName(), c.expectedConfig)
            << c.value.value_or ("unset");
    }
}

// A variable of the environment holds bytes, which need not be UTF-8. The
// framework's reading of one wrote past the end of the string it made (for a
// Windows-1252 euro sign) or read other characters (for a Latin-1 accent).
// Such a value is left out as if it were not set.
TEST (SystemFoldersNotUtf8, VariablesThatAreNotUtf8AreLeftOut)
{
    const auto raw = [] (const char* bytes) { return juce::String::fromUTF8 (bytes, (int)std::strlen (bytes)); };
    const char* const values[] = {"/srv/imp\x80"
                                  "euro",
                                  "/srv/caf\xe9", "/srv/nul \xc0\x80", "/srv/cut \xe2\x82"};

    {
        ScopedEnvironment home ("HOME", juce::String ("/home/tester"));
        for (const auto* value : values)
        {
            ScopedEnvironment data ("XDG_DATA_HOME", raw (value));
            ScopedEnvironment config ("XDG_CONFIG_HOME", raw (value));
            EXPECT_EQ (SystemFolders::sharedDocuments().getFullPathName(), "/home/tester/.local/share") << value;
            EXPECT_EQ (SystemFolders::applicationSupport().getFullPathName(), "/home/tester/.config") << value;
        }
    }

    // A home folder that is not UTF-8 gives way to the user's entry in the
    // password database, as an unset one does.
    const auto* user = ::getpwuid (::getuid());
    ASSERT_NE (user, nullptr);
    // The expected folder is this user's home from the password database with .local/share
    // appended, the same fallback used when HOME is unset.
    const auto fromDatabase = juce::File (juce::String::fromUTF8 (user->pw_dir)).getChildFile (".local/share");
    // XDG_DATA_HOME is unset for the whole loop, so only HOME decides the result.
    ScopedEnvironment data ("XDG_DATA_HOME", std::nullopt);
    for (const auto* value : values)
    {
        ScopedEnvironment home ("HOME", raw (value));
        EXPECT_EQ (SystemFolders::sharedDocuments(), fromDatabase) << value;
    }
}

TEST (SystemFolders, ThePresetsFolderLiesInTheSharedDocumentsFolder)
{
    FreshSharedDocuments documents;

    EXPECT_EQ (PMUtils::standardPresetsFolder(),
               SystemFolders::sharedDocuments().getChildFile ("Kestrune/Morvane/Presets"));

    PluginProcessor processor;
    // A constructed processor keeps the same folder, here the one below the fresh shared
    // documents.
    EXPECT_EQ (processor.presetUtils.presetsFolder, documents.presetsFolder());
}

TEST (AudioUnitClient, ParameterNumbersHashTheIdentifierWithTheTopBitCleared)
{
    // Expected numbers were worked out by hand. The empty identifier gives 0, and "a" gives its
    // character code, 97.
    const std::pair<juce::String, juce::uint32> handComputed[] = {
        {"", 0u},
        {"a", 97u},
        {pAttackSldr, 2085735515u},
        {pBypassBtn, 1369014984u},
        {pSCBtn, 380160432u},      // top bit set before clearing
        {pRatioSldr, 1855503518u}, // top bit set before clearing
        {juce::CharPointer_UTF8 ("Z\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80xyz"), 1462109142u}, // code points, not bytes
    };

    for (const auto& [identifier, expected] : handComputed)
        EXPECT_EQ (AudioUnitClient::parameterNumber (identifier), expected) << identifier;
}

TEST (AudioUnitClient, ParameterNumbersAgreeWithTheFrameworksHashAndAreDistinct)
{
    FreshSharedDocuments documents;
    ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX); // all sixteen identifiers
    PluginProcessor processor;

    std::set<juce::uint32> numbers;
    for (const auto& identifier : processor.parameterIDs)
    {
        const auto number = AudioUnitClient::parameterNumber (identifier);
        // Each number must equal the framework's String::hashCode with the top bit masked off by
        // 0x7fffffff.
        EXPECT_EQ (number, static_cast<juce::uint32> (identifier.hashCode()) & 0x7fffffffu) << identifier;
        numbers.insert (number);
    }

    // Sixteen distinct numbers mean no two identifiers collide after masking.
    EXPECT_EQ (numbers.size(), 16u);
}

// Fixture with a dictionary prefilled with version and name, so a test can check that saving
// leaves other keys as they were.
class HostStateDictionary : public ::testing::Test
{
protected:
    HostStateDictionary()
    {
        classInfo->setProperty ("version", 0);
        classInfo->setProperty ("name", "Untitled");
    }

    // documents is declared before processor, so it is constructed first and in place when the
    // processor is built.
    FreshSharedDocuments documents;
    PluginProcessor processor;
    juce::DynamicObject::Ptr classInfo{new juce::DynamicObject()};
};

TEST_F (HostStateDictionary, SavingPutsTheStateBytesBesideTheOtherKeys)
{
    setRealValue (processor, pAttackSldr, 20.0f);
    AudioUnitClient::saveState (processor, *classInfo);

    // The state is stored as binary data under "jucePluginState". getBinaryData gives null if the
    // value there is of another kind.
    const auto* stored = classInfo->getProperty ("jucePluginState").getBinaryData();
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (*stored, stateOf (processor));
    EXPECT_EQ (classInfo->getProperty ("version"), juce::var (0));
    EXPECT_EQ (classInfo->getProperty ("name"), juce::var ("Untitled"));
}

TEST_F (HostStateDictionary, RestoringHandsBackOnlyAPresentNonEmptyBlock)
{
    setRealValue (processor, pAttackSldr, 20.0f);
    AudioUnitClient::saveState (processor, *classInfo);
    // Attack is changed after saving, so a successful restore shows as the value returning to 20.
    setRealValue (processor, pAttackSldr, -60.0f);

    const std::pair<const char*, juce::var> absent[] = {
        {"key missing", juce::var()},
        {"empty block", juce::var (juce::MemoryBlock())},
        {"text instead of bytes", juce::var ("jucePluginState")},
    };

    for (const auto& [description, value] : absent)
    {
        juce::DynamicObject other;
        // A void value stands for the key being absent, so nothing is set under it.
        if (!value.isVoid())
            other.setProperty (AudioUnitClient::stateKey, value);

        // A missing key, an empty block and a text value each make restoreState return false and
        // leave attack at -60.
        EXPECT_FALSE (AudioUnitClient::restoreState (processor, other)) << description;
        EXPECT_EQ (realValue (processor, pAttackSldr), -60.0f) << description;
    }

    EXPECT_TRUE (AudioUnitClient::restoreState (processor, *classInfo));
    EXPECT_EQ (realValue (processor, pAttackSldr), 20.0f);
}
} // namespace
