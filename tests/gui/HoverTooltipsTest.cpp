// Tooltips exist only while the pointer is over the window: the real pointer of the X server is
// moved into the window, across its controls and out again. The window sits in the bottom-left
// corner of the screen, away from where other tests running at the same time open theirs.
#include "MessageThread.h"
#include "ScreenPointer.h"
#include "editor/HoverTooltips.h"

#include <gtest/gtest.h>

namespace
{
struct WindowWithControls : juce::Component
{
    WindowWithControls()
    {
        addAndMakeVisible (first);
        addAndMakeVisible (second);
        first.setTooltip ("first");
        second.setTooltip ("second");
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        setBounds (screen.getX() + 10, screen.getBottom() - 110, 300, 100);
        first.setBounds (0, 0, 150, 100);
        second.setBounds (150, 0, 150, 100);
    }

    juce::TextButton first { "first" }, second { "second" };
};

void movePointerTo (int x, int y)
{
    ASSERT_TRUE (px3test::movePointerOnScreen (x, y));
}
} // namespace

TEST (HoverTooltips, ExistOnlyWhileThePointerIsOverTheWindow)
{
    if (! px3test::hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    std::unique_ptr<WindowWithControls> window;
    std::unique_ptr<HoverTooltips> tooltips;
    px3test::runOnMessageThread ([&] {
        window = std::make_unique<WindowWithControls>();
        tooltips = std::make_unique<HoverTooltips> (*window);
        window->addToDesktop (0);
        window->setVisible (true);
    });
    juce::Rectangle<int> area;
    px3test::runOnMessageThread ([&] { area = window->getScreenBounds(); });
    const auto active = [&] { bool a = false; px3test::runOnMessageThread ([&] { a = tooltips->isActive(); }); return a; };

    const auto outside = area.getTopRight().translated (100, -100);
    movePointerTo (outside.x, outside.y);
    EXPECT_TRUE (px3test::waitUntil ([&] { return ! active(); }));

    // Over the first control. The X server may map the window only after the first move, and a
    // pointer that was already there when it appeared enters nothing: nudge it until it counts.
    int nudge = 0;
    EXPECT_TRUE (px3test::waitUntil ([&] {
        movePointerTo (area.getX() + 50 + (nudge++ % 2), area.getCentreY());
        return active();
    })) << "no tooltips over the window";

    movePointerTo (area.getX() + 220, area.getCentreY()); // on to the second control: still inside
    EXPECT_TRUE (px3test::waitUntil ([&] {
        bool over = false;
        px3test::runOnMessageThread ([&] { over = window->second.isMouseOver(); });
        return over;
    })) << "the move never reached the second control";
    px3test::drainMessageThread(); // whatever the exit from the first control set off has run
    EXPECT_TRUE (active()) << "moving between controls dropped the tooltips";

    movePointerTo (outside.x, outside.y);
    EXPECT_TRUE (px3test::waitUntil ([&] { return ! active(); })) << "tooltips kept polling after the pointer left";

    px3test::runOnMessageThread ([&] { tooltips.reset(); window.reset(); });
}
