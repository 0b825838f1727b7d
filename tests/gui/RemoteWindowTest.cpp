// The standalone app's window, built as the app builds it: the plug-in window fills it below the
// title bar with nothing above it (JUCE's standalone window puts its audio-input warning there),
// its options menu offers nothing about audio, and the state it keeps in the app's settings comes
// back at the next start and goes with a reset. A snapshot lands in the build folder.
#include "MessageThread.h"
#include "Rendering.h"
#include "standalone/RemoteWindow.h"

#include <gtest/gtest.h>

namespace
{
struct Remote
{
    explicit Remote (juce::PropertySet& settings)
    {
        px3test::runOnMessageThread ([&] {
            window = std::make_unique<RemoteWindow> ("Pellaro PX3 Control", &settings);
            window->setVisible (true);
        });
    }

    ~Remote()
    {
        px3test::runOnMessageThread ([&] {
            juce::PopupMenu::dismissAllActiveMenus();
            window.reset();
        });
    }

    juce::RangedAudioParameter* parameter (const juce::String& id)
    {
        for (auto* p : window->getProcessor()->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
                return ranged;
        return nullptr;
    }

    std::unique_ptr<RemoteWindow> window;
};

// The pop-up menu open on screen, found as a screen reader finds it, with the titles of its items.
juce::StringArray openMenuItems()
{
    juce::StringArray titles;
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
    {
        auto* menu = modal.getModalComponent (i);
        auto* handler = menu->getAccessibilityHandler();
        if (handler == nullptr || handler->getRole() != juce::AccessibilityRole::popupMenu)
            continue;

        std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* item = child->getAccessibilityHandler(); item != nullptr && item->getRole() == juce::AccessibilityRole::menuItem)
                    titles.add (item->getTitle());
                collect (*child);
            }
        };
        collect (*menu);
    }

    return titles;
}
} // namespace

TEST (RemoteWindow, ShowsThePluginWindowAloneAndOffersNoAudioSettings)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    juce::PropertySet settings;
    Remote remote (settings);

    px3test::runOnMessageThread ([&] {
        auto& window = *remote.window;
        auto* editor = window.getEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (window.getProcessor()->wrapperType, juce::AudioProcessor::wrapperType_Standalone);

        EXPECT_EQ (editor->getWidth(), 1110);
        EXPECT_EQ (editor->getHeight(), 680);
        EXPECT_EQ (window.getContentComponent(), editor);

        // The editor takes the whole area below the title bar: no strip is left for a banner.
        const auto contentArea = window.getContentComponentBorder().subtractedFrom (window.getLocalBounds());
        EXPECT_EQ (editor->getBounds(), contentArea);

        const auto snapshot = window.createComponentSnapshot (window.getLocalBounds());
        EXPECT_TRUE (rendering::writePng (snapshot, "standalone_window.png"));

        int bannerPixels = 0;
        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
                bannerPixels += rendering::near (snapshot.getPixelAt (x, y), juce::Colours::lightgoldenrodyellow, 2) ? 1 : 0;
        EXPECT_EQ (bannerPixels, 0);
    });

    // The options button, as a click on it opens the menu.
    px3test::runOnMessageThread ([&] { remote.window->getOptionsButton().triggerClick(); });
    juce::StringArray items;
    EXPECT_TRUE (px3test::waitUntil ([&] {
        px3test::runOnMessageThread ([&] { items = openMenuItems(); });
        return ! items.isEmpty();
    })) << "no menu opened";

    EXPECT_EQ (items, juce::StringArray ({ "Save current state...", "Load a saved state...", "Reset to default state" }));
    for (const auto& item : items)
        EXPECT_FALSE (item.containsIgnoreCase ("audio")) << item;
}

TEST (RemoteWindow, KeepsItsStateForTheNextStartUntilReset)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    juce::PropertySet settings;
    float changed = 0.0f;
    float standard = 0.0f;

    {
        Remote remote (settings);
        px3test::runOnMessageThread ([&] {
            auto* gain = remote.parameter ("gain_lo_left");
            ASSERT_NE (gain, nullptr);
            standard = gain->getDefaultValue();
            changed = gain->convertTo0to1 (4.5f);
            ASSERT_NE (changed, standard);
            gain->setValueNotifyingHost (changed);
            remote.window->saveState();
        });
    }

    EXPECT_TRUE (settings.containsKey (RemoteWindow::stateKey));
    EXPECT_TRUE (settings.containsKey (RemoteWindow::windowXKey));
    EXPECT_FALSE (settings.containsKey ("audioSetup"));

    Remote remote (settings);
    px3test::runOnMessageThread ([&] {
        auto* gain = remote.parameter ("gain_lo_left");
        ASSERT_NE (gain, nullptr);
        EXPECT_FLOAT_EQ (gain->getValue(), changed);

        remote.window->handleMenuResult (RemoteWindow::resetStateItem);
        EXPECT_FALSE (settings.containsKey (RemoteWindow::stateKey));

        gain = remote.parameter ("gain_lo_left");
        ASSERT_NE (gain, nullptr);
        EXPECT_FLOAT_EQ (gain->getValue(), standard);
        EXPECT_EQ (remote.window->getContentComponent(), remote.window->getEditor());
    });
}
