// Every control of the window can be reached and named through JUCE's accessibility handlers,
// and keyboard focus moves through the controls in reading order.
#include "MessageThread.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
// A component counts as a control only when it is a button, combo box, slider or text editor;
// labels, images and containers are not checked themselves.
bool isControl (juce::Component& c)
{
    return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::ComboBox*> (&c) != nullptr
        || dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<juce::TextEditor*> (&c) != nullptr;
}

// Walks the tree depth first and keeps the order of each parent's children. A component that is
// not showing is skipped along with everything inside it, since JUCE reports no child of a hidden
// parent as showing.
void collectControls (juce::Component& parent, std::vector<juce::Component*>& out)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isShowing())
            continue;

        // Tab buttons and the combo boxes' inner parts are JUCE's own.
        if (dynamic_cast<juce::TabBarButton*> (child) != nullptr)
            continue;

        if (isControl (*child))
            out.push_back (child);

        // The walk does not go into combo boxes and sliders, so their inner label, text box or
        // buttons are not checked as controls of their own. The children of buttons and text
        // editors are still searched.
        if (dynamic_cast<juce::ComboBox*> (child) == nullptr && dynamic_cast<juce::Slider*> (child) == nullptr)
            collectControls (*child, out);
    }
}

// Many controls share a type, so a failure is pinned down by the control's name, the type name as
// the compiler reports it, and its place on screen.
juce::String describe (juce::Component& c)
{
    return c.getName() + " (" + typeid (c).name() + ") at " + c.getScreenBounds().toString();
}

struct Page
{
    int tab;
    std::function<void (WindowFixture&)> setUp;
};

// Turns network discovery on, then lists, selects and opens a USB unit over HID. It also gives the
// remote side a network unit with addresses and shows the device list's networking part. This way
// the connection and network controls are showing when the tree is walked.
void connectUsbWithNetwork (WindowFixture& w)
{
    w.pluginState.getGlobalSettings().setNetworkDiscoveryEnabled (true);
    w.devices.devices["PX3A1001"] = { "", true, false, false };
    w.devices.current = "PX3A1001";
    w.devices.hid = true;
    w.remote.hidOpen = true;
    w.remote.setUnit (128, { "192.168.1.30", "aa:bb:cc:00:11:22", "255.255.255.0", "192.168.1.1" });
    w.editor->getSettingsTab().getDeviceList().showNetworking (true);
}
} // namespace

TEST (Accessibility, EveryControlHasATitleAndItsHelp)
{
    WindowOnMessageThread window;
    auto& w = *window;

    // Tab 0 is the EQ page and tab 1 the settings page. Each tab needs its own pass, because
    // controls on the tab that is not open are not showing, and collectControls skips them.
    for (const int tab : { 0, 1 })
    {
        px3test::runOnMessageThread ([&] {
            // The window must be on screen for "showing"; a plain desktop window will do.
            if (! w.editor->isOnDesktop())
                w.editor->addToDesktop (0);
            w.editor->setVisible (true);
            connectUsbWithNetwork (w);
            w.editor->getTabs().setCurrentTabIndex (tab);
            w.tick();

            std::vector<juce::Component*> controls;
            collectControls (*w.editor, controls);
            // Without these minimum counts, a walk that found nothing would pass every later check
            // on an empty list. That happens when the window is not on screen.
            EXPECT_GT (controls.size(), tab == 0 ? 40u : 15u);

            for (auto* c : controls)
            {
                SCOPED_TRACE (describe (*c).toStdString());
                auto* handler = c->getAccessibilityHandler();
                ASSERT_NE (handler, nullptr);
                // The title is what a screen reader announces for the control, so no control may
                // leave it empty.
                EXPECT_TRUE (handler->getTitle().isNotEmpty());

                // Help is required only where the control shows a tooltip. Text given to mouse
                // users must then reach screen-reader users too, while controls without a tooltip
                // may leave help empty.
                if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (c); tip != nullptr && tip->getTooltip().isNotEmpty())
                {
                    EXPECT_TRUE (handler->getHelp().isNotEmpty());
                }
            }

            // The editor leaves the desktop after each tab. The isOnDesktop check at the top of
            // the next pass then adds it again.
            w.editor->removeFromDesktop();
        });
    }
}

namespace
{
// The titles of the controls keyboard focus visits, in order, leaving out the parts of controls
// (a knob's text box) and JUCE's own tab buttons.
std::vector<juce::String> focusOrder (WindowFixture& w, std::vector<juce::Component*>* components = nullptr)
{
    std::vector<juce::String> titles;
    // The editor's own traverser gives the order in which the Tab key moves focus through the
    // window.
    auto traverser = w.editor->createKeyboardFocusTraverser();
    for (auto* c : traverser->getAllComponents (w.editor.get()))
    {
        if (dynamic_cast<juce::Slider*> (c->getParentComponent()) != nullptr || dynamic_cast<juce::TabBarButton*> (c) != nullptr)
            continue;
        // A component without a handler adds no title but still goes into components, so the two
        // lists need not have the same length. The reading-order check below uses only components.
        if (auto* handler = c->getAccessibilityHandler())
            titles.push_back (handler->getTitle());
        if (components != nullptr)
            components->push_back (c);
    }
    return titles;
}
} // namespace

TEST (Accessibility, KeyboardFocusFollowsReadingOrder)
{
    WindowOnMessageThread window;
    auto& w = *window;

    // These are the controls above the tabs, expected first in the focus order. They are checked
    // here with the settings tab open.
    const std::vector<juce::String> header {
        "About Pellaro PX3 Control", "Hardware", "Connect or disconnect the hardware",
        "Left channel: reload preset", "Left channel: previous preset", "Left channel preset", "Left channel: next preset", "Left channel: save preset",
        "Dual Mono", "Stereo", "Mid Side",
        "Right channel: reload preset", "Right channel: previous preset", "Right channel preset", "Right channel: next preset", "Right channel: save preset",
        "Compare settings A and B", "Copy setting A to B",
    };

    px3test::runOnMessageThread ([&] {
        // Accessibility handlers exist only for components in a window on screen.
        w.editor->addToDesktop (0);
        w.editor->setVisible (true);
        connectUsbWithNetwork (w);
        w.editor->getTabs().setCurrentTabIndex (1);
        w.tick();

        const auto titles = focusOrder (w);
        // This is an assertion rather than an expectation, because the slice on the next line
        // would run past the end of titles if it were shorter than the header.
        ASSERT_GT (titles.size(), header.size());
        EXPECT_EQ (std::vector<juce::String> (titles.begin(), titles.begin() + (long) header.size()), header);

        const std::vector<juce::String> settingsPage {
            "Enable Network", "Discover", "Hardware Devices",
            "Front panel brightness", "Restore Previous Hardware State", "Custom name of the connected hardware", "Apply custom name",
            "Automatically Obtain IP Address", "IP Address", "Subnet Mask", "Gateway",
            "Automatically Obtain MAC Address", "MAC Address", "Apply network settings",
            "Window size",
        };
        // With the settings tab open, everything after the header must be exactly these titles in
        // this order. A control added to that page, dropped from it or moved on it fails here.
        EXPECT_EQ (std::vector<juce::String> (titles.begin() + (long) header.size(), titles.end()), settingsPage);

        // EQ page: channel 1 before channel 2, each read line by line from the top.
        w.editor->getTabs().setCurrentTabIndex (0);
        std::vector<juce::Component*> components;
        focusOrder (w, &components);

        juce::Component* previous = nullptr;
        bool reachedRight = false;
        for (auto* c : components)
        {
            // Only components inside a channel panel take part. Others, such as the header
            // controls, are skipped and do not count as previous.
            auto* channel = c->findParentComponentOfClass<ChannelPanel>();
            if (channel == nullptr)
                continue;

            const auto isRight = channel == &w.editor->getEqPage().getRightChannel();
            // reachedRight latches at the first right-channel component, so any left-channel
            // component after it fails.
            EXPECT_FALSE (reachedRight && ! isRight) << "channel 1 control after channel 2";
            reachedRight = reachedRight || isRight;

            // Positions are compared only between consecutive components of the same panel, mapped
            // into that panel's coordinates so nesting in sections does not matter. A higher y
            // counts as later, and so does an equal y with an x no smaller: after a control at
            // (100, 40), one at (90, 40) fails and one at (0, 60) passes.
            if (previous != nullptr && previous->findParentComponentOfClass<ChannelPanel>() == channel)
            {
                const auto a = channel->getLocalArea (previous, previous->getLocalBounds());
                const auto b = channel->getLocalArea (c, c->getLocalBounds());
                EXPECT_TRUE (b.getY() > a.getY() || (b.getY() == a.getY() && b.getX() >= a.getX()))
                    << describe (*c) << " after " << describe (*previous);
            }

            previous = c;
        }
        // Fails if no right-channel component was in the focus order at all, which would otherwise
        // let the order check pass unnoticed.
        EXPECT_TRUE (reachedRight);
        w.editor->removeFromDesktop();
    });
}
