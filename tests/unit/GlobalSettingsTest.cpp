/*
 * Exercises GlobalSettings against a real settings file under the user application data folder. It
 * covers defaults when the file is absent, exact lookups between serial numbers and unit names,
 * saving and reloading, refusal of malformed files, and naming units with listener notification.
 * The fixture deletes the file before and after every test and makes sure its folder exists, so
 * each test starts with no file.
 */
#include "HostileXml.h"
#include "state/GlobalSettings.h"

#include <gtest/gtest.h>

namespace
{
// This must be the very path GlobalSettings uses, since the tests compare its folder with
// getDirectory and write test files here.
juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Velmora_Audio/Pellaro_PX3_Control/settings.xml");
}

struct GlobalSettingsFile : ::testing::Test
{
    void SetUp() override
    {
        settingsFile().deleteFile();
        // The folder is created so that replaceWithText in the tests can write the file.
        settingsFile().getParentDirectory().createDirectory();
    }
    void TearDown() override { settingsFile().deleteFile(); }
};
} // namespace

// SetUp deletes this file, so the test checks that the path lies inside the temporary home rather
// than a real user's folder.
TEST_F (GlobalSettingsFile, LivesInThePrivateConfigFolderOfTheTests)
{
    // The test main points HOME and XDG_CONFIG_HOME at a temporary folder.
    EXPECT_TRUE (settingsFile().getFullPathName().contains ("px3-test-home-")) << settingsFile().getFullPathName();
}

// With no file, each lookup falls back to its own argument: a name maps to itself as serial, and a
// serial to itself as name. Constructing and reading must not create the file.
TEST_F (GlobalSettingsFile, WithoutAFileEverythingHasItsDefaultAndNothingIsWritten)
{
    GlobalSettings settings;
    EXPECT_FALSE (settings.isNetworkDiscoveryEnabled());
    EXPECT_EQ (settings.getSerialNumber ("Studio A"), "Studio A");
    EXPECT_EQ (settings.getAlternativeDeviceName ("PX3-0001"), "PX3-0001");
    EXPECT_EQ (settings.getDirectory(), settingsFile().getParentDirectory());
    EXPECT_TRUE (settings.getDirectory().isDirectory());
    EXPECT_FALSE (settingsFile().exists());
}

// Serial A1 appears twice, and the first entry's name wins. Two serials share "Left rack", and the
// first (A1) wins. "Shadowed" still maps back to A1 by name. Matching is case-sensitive, so "left
// rack" and "a1" fall back to themselves, and an empty name gives an empty result.
TEST_F (GlobalSettingsFile, LookupsAreExactAndTheFirstEntryWins)
{
    ASSERT_TRUE (settingsFile().replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<anotherRoot enableNetworkDiscovery=\"1\">\n"
        "  <alternativeDeviceNames>\n"
        "    <device serialNumber=\"A1\" deviceName=\"Left rack\"/>\n"
        "    <device serialNumber=\"B2\" deviceName=\"Left rack\"/>\n"
        "    <device serialNumber=\"A1\" deviceName=\"Shadowed\"/>\n"
        "  </alternativeDeviceNames>\n"
        "</anotherRoot>\n"));

    // The root element's name is not checked; its attribute alone turns discovery on.
    GlobalSettings settings; // a root of another name still replaces the defaults
    EXPECT_TRUE (settings.isNetworkDiscoveryEnabled());

    const struct { const char* name; const char* serial; } byName[] {
        { "Left rack", "A1" }, { "left rack", "left rack" }, { "Shadowed", "A1" }, { "", "" },
    };
    for (const auto& c : byName)
        EXPECT_EQ (settings.getSerialNumber (c.name), c.serial) << c.name;

    EXPECT_EQ (settings.getAlternativeDeviceName ("A1"), "Left rack");
    EXPECT_EQ (settings.getAlternativeDeviceName ("a1"), "a1");
    EXPECT_EQ (settings.getAlternativeDeviceName ("B2"), "Left rack");
}

TEST_F (GlobalSettingsFile, ASavedSwitchReachesTheNextInstance)
{
    {
        GlobalSettings first;
        first.setNetworkDiscoveryEnabled (true);
        // The first instance is destroyed before the file is read, so the second instance can only
        // learn the switch from disk.
        ASSERT_TRUE (first.save());
    }

    const auto text = settingsFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("enableNetworkDiscovery=\"1\"")) << text;
    // The saved text uses CRLF line endings.
    EXPECT_TRUE (text.contains ("\r\n"));

    GlobalSettings second;
    EXPECT_TRUE (second.isNetworkDiscoveryEnabled());
}

TEST_F (GlobalSettingsFile, GarbageTruncatedOrHugeFilesGiveTheDefaults)
{
    // An 8 MiB block of zero bytes, one of five unreadable contents. The others are empty text,
    // plain text, a truncated document and 100000 unclosed tags.
    juce::MemoryBlock huge (8 * 1024 * 1024, true);
    const juce::String contents[] { "", "not xml at all", "<?xml version=\"1.0\"?><globalSettings enableNetwork",
                                    juce::String::repeatedString ("<a>", 100000), huge.toString() };

    for (const auto& text : contents)
    {
        ASSERT_TRUE (settingsFile().replaceWithText (text));
        GlobalSettings settings;
        EXPECT_FALSE (settings.isNetworkDiscoveryEnabled());
    }

    // The helper's bytes made an XML parser loop without end, so this load must still return, with
    // the defaults.
    const auto hung = px3test::documentThatHungJuceParser();
    ASSERT_TRUE (settingsFile().replaceWithData (hung.getData(), hung.getSize()));
    EXPECT_FALSE (GlobalSettings().isNetworkDiscoveryEnabled());

    // An overlong UTF-8 form in a name: JUCE would read it back from its own saved file as another
    // name, so the file is refused like any other malformed text.
    const char overlong[] { '<', '\xc1', '\x83', '3' };
    ASSERT_TRUE (settingsFile().replaceWithData (overlong, sizeof (overlong)));
    GlobalSettings settings;
    // After the overlong-UTF-8 file is refused, saving writes a fresh defaults file whose root is
    // globalSettings.
    ASSERT_TRUE (settings.save());
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("<globalSettings ")) << "the defaults, as a fresh file has them";
}

// nameUnit returns true only when something changes, and each true result notifies listeners once.
// Repeating a unit's own name, or taking a name another unit holds, is refused. A name differing
// only in case is accepted. An empty name removes the entry, so lookups fall back to the serial.
TEST_F (GlobalSettingsFile, NamesAreUniqueTheUnitsOwnIncludedAndAnEmptyNameTakesItAway)
{
    struct Heard : GlobalSettings::Listener
    {
        void unitNamesChanged() override { ++changes; }
        int changes = 0;
    } heard;

    GlobalSettings settings;
    settings.addListener (heard);

    EXPECT_TRUE (settings.nameUnit ("A1", "Studio A"));
    EXPECT_FALSE (settings.nameUnit ("A1", "Studio A")) << "its own name again";
    EXPECT_FALSE (settings.nameUnit ("B2", "Studio A"));
    EXPECT_TRUE (settings.nameUnit ("B2", "studio a")) << "names differ in case";
    EXPECT_TRUE (settings.nameUnit ("A1", "Studio B")) << "renamed";
    EXPECT_EQ (settings.getAlternativeDeviceName ("A1"), "Studio B");
    EXPECT_EQ (settings.getSerialNumber ("studio a"), "B2");
    EXPECT_EQ (heard.changes, 3) << "a refused name changes nothing";

    EXPECT_TRUE (settings.nameUnit ("A1", ""));
    EXPECT_EQ (settings.getAlternativeDeviceName ("A1"), "A1");
    EXPECT_EQ (heard.changes, 4);

    ASSERT_TRUE (settings.save());
    settings.removeListener (heard);
    // A new instance reads the saved file, which shows that the accepted names were persisted.
    EXPECT_EQ (GlobalSettings().getAlternativeDeviceName ("B2"), "studio a");
}
