// The drawing style of buttons, combo boxes, tabs, progress bars and divider lines, checked at
// pixel level where the code could hide a fault: frames, square corners, widths and dimming.
#include "MessageThread.h"
#include "Rendering.h"
#include "editor/DividerLine.h"
#include "editor/lookandfeel/ButtonLookAndFeel.h"
#include "editor/lookandfeel/ComboBoxLookAndFeel.h"
#include "editor/lookandfeel/ConnectButtonLookAndFeel.h"
#include "editor/lookandfeel/CustomProgressBarLookAndFeel.h"
#include "editor/lookandfeel/Palette.h"
#include "editor/lookandfeel/TabLookAndFeel.h"
#include "editor/lookandfeel/TextButtonLookAndFeel.h"

#include <gtest/gtest.h>

using rendering::near;

namespace
{
// Every button image is 60 by 30, and the pixel checks below use the same constants for their
// rows, columns and corners.
constexpr int buttonWidth = 60;
constexpr int buttonHeight = 30;

// Paints only the button background into an image the size of the button, with the highlighted and
// down flags passed straight through; the text is not drawn.
juce::Image drawButton (juce::LookAndFeel& lookAndFeel, juce::Button& button, bool highlighted = false, bool down = false)
{
    // The bounds must match the image so that whatever the look-and-feel works out from the
    // button's size lines up with the pixels being read.
    button.setBounds (0, 0, buttonWidth, buttonHeight);
    return rendering::paint (buttonWidth, buttonHeight, [&] (juce::Graphics& g) {
        lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
    });
}

// Anything below alpha 0x30 counts as empty, which leaves room for antialiasing where a rounded
// corner only grazes the corner pixel.
bool isTransparent (juce::Colour c) { return c.getAlpha() < 0x30; }

// Scans every pixel of the area and returns the highest brightness found, or 0 for an empty area.
float brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    float best = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());

    return best;
}
} // namespace

// Even a toggled, highlighted and pressed button gets no background from this look-and-feel.
TEST (ButtonLookAndFeels, ImageButtonsDrawNoBackground)
{
    px3test::runOnMessageThread ([] {
        ButtonLookAndFeel lookAndFeel;
        juce::TextButton button;
        button.setToggleState (true, juce::dontSendNotification);
        const auto image = drawButton (lookAndFeel, button, true, true);

        // Samples every third pixel in both directions, 20 by 10 samples; ASSERT_EQ ends the
        // lambda at the first pixel that is not fully transparent.
        for (int y = 0; y < buttonHeight; y += 3)
            for (int x = 0; x < buttonWidth; x += 3)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    });
}

TEST (ButtonLookAndFeels, SwitchedOnButtonHasATwoUnitWhiteFrameOthersAThinBlackOne)
{
    px3test::runOnMessageThread ([] {
        TextButtonLookAndFeel lookAndFeel;
        juce::TextButton button;
        // Column 30 is well away from the rounded corners, so rows 0, 1 and 2 there show only the
        // frame and the surface.
        const auto middle = buttonWidth / 2;

        // Switched off: row 0 is black and row 1 is already surface, so the frame is one pixel
        // thick.
        const auto off = drawButton (lookAndFeel, button);
        EXPECT_TRUE (near (off.getPixelAt (middle, 0), juce::Colours::black));
        EXPECT_TRUE (near (off.getPixelAt (middle, 1), px3::palette::surface));
        EXPECT_TRUE (near (off.getPixelAt (middle, buttonHeight / 2), px3::palette::surface));

        button.setToggleState (true, juce::dontSendNotification);
        // Switched on: row 0 is white, row 1 is half white over the surface, within 10, and row 2
        // is plain surface.
        const auto on = drawButton (lookAndFeel, button);
        EXPECT_TRUE (near (on.getPixelAt (middle, 0), juce::Colours::white));
        EXPECT_TRUE (near (on.getPixelAt (middle, 1), juce::Colours::white.interpolatedWith (px3::palette::surface, 0.5f), 10));
        EXPECT_TRUE (near (on.getPixelAt (middle, 2), px3::palette::surface));
        // The white frame also appears on the left edge at mid-height.
        EXPECT_TRUE (near (on.getPixelAt (0, buttonHeight / 2), juce::Colours::white));

        // The connect button keeps its thin black frame when switched on.
        ConnectButtonLookAndFeel connectLookAndFeel;
        // The button is still toggled on here, yet the frame stays one black row.
        const auto connect = drawButton (connectLookAndFeel, button);
        EXPECT_TRUE (near (connect.getPixelAt (middle, 0), juce::Colours::black));
        EXPECT_TRUE (near (connect.getPixelAt (middle, 1), px3::palette::surface));
    });
}

TEST (ButtonLookAndFeels, SurfaceFollowsMouseAndEnablement)
{
    px3test::runOnMessageThread ([] {
        TextButtonLookAndFeel lookAndFeel;
        juce::TextButton button;
        const juce::Point<int> centre (buttonWidth / 2, buttonHeight / 2);

        // Pressed turns the centre to the surface contrasted by 0.2, and highlighted to the
        // surface contrasted by 0.05.
        EXPECT_TRUE (near (drawButton (lookAndFeel, button, false, true).getPixelAt (centre.x, centre.y),
                           px3::palette::surface.contrasting (0.2f), 2));
        EXPECT_TRUE (near (drawButton (lookAndFeel, button, true, false).getPixelAt (centre.x, centre.y),
                           px3::palette::surface.contrasting (0.05f), 2));

        // Disabled through its parent: surface and frame at half alpha.
        juce::Component parent;
        // A button is disabled when its parent is, so setEnabled is called on the parent rather
        // than on the button.
        parent.addAndMakeVisible (button);
        parent.setEnabled (false);
        const auto disabled = drawButton (lookAndFeel, button);
        // The surface is drawn at alpha 0x80 when disabled.
        EXPECT_TRUE (near (disabled.getPixelAt (centre.x, centre.y), px3::palette::surface.withAlpha ((juce::uint8) 0x80), 2));
        const auto frame = disabled.getPixelAt (centre.x, 0); // half-alpha black over the half-alpha surface edge
        // The frame pixel must be both partly transparent and dark, below half the surface's
        // brightness.
        EXPECT_LT (frame.getAlpha(), 0xD0) << frame.toString();
        EXPECT_LT (frame.getBrightness(), px3::palette::surface.getBrightness() * 0.5f) << frame.toString();
    });
}

TEST (ButtonLookAndFeels, ConnectedEdgesHaveSquareCorners)
{
    px3test::runOnMessageThread ([] {
        TextButtonLookAndFeel lookAndFeel;
        juce::TextButton button;
        const auto right = buttonWidth - 1;
        const auto bottom = buttonHeight - 1;

        // With no connected edges, all four corners are rounded and leave their corner pixels
        // empty.
        const auto free = drawButton (lookAndFeel, button);
        for (auto [x, y] : { std::pair { 0, 0 }, { right, 0 }, { 0, bottom }, { right, bottom } })
            EXPECT_TRUE (isTransparent (free.getPixelAt (x, y)));

        // A left connection squares the two left corners, so the black frame reaches them, while
        // the right corners stay rounded.
        button.setConnectedEdges (juce::Button::ConnectedOnLeft);
        const auto left = drawButton (lookAndFeel, button);
        EXPECT_TRUE (near (left.getPixelAt (0, 0), juce::Colours::black, 20));
        EXPECT_TRUE (near (left.getPixelAt (0, bottom), juce::Colours::black, 20));
        EXPECT_TRUE (isTransparent (left.getPixelAt (right, 0)));
        EXPECT_TRUE (isTransparent (left.getPixelAt (right, bottom)));

        // setConnectedEdges replaces the flags, so only the top is connected now: the top corners
        // are filled and the bottom-left corner is rounded again.
        button.setConnectedEdges (juce::Button::ConnectedOnTop);
        const auto top = drawButton (lookAndFeel, button);
        EXPECT_FALSE (isTransparent (top.getPixelAt (0, 0)));
        EXPECT_FALSE (isTransparent (top.getPixelAt (right, 0)));
        EXPECT_TRUE (isTransparent (top.getPixelAt (0, bottom)));
    });
}

TEST (ComboBoxLookAndFeel, FrameCornersFollowThePropertiesOverAFullyRoundedBody)
{
    px3test::runOnMessageThread ([] {
        ComboBoxLookAndFeel lookAndFeel;
        juce::ComboBox box;
        box.setBounds (0, 0, 200, 25);

        const auto draw = [&] {
            return rendering::paint (200, 25, [&] (juce::Graphics& g) {
                // Draws a 200 by 25 box that is not pressed, with a zero-sized button area.
                lookAndFeel.drawComboBox (g, 200, 25, false, 0, 0, 0, 0, box);
            });
        };

        // Without the curve properties, all four corner pixels are black frame, within 30.
        const auto square = draw(); // no property: a square frame
        for (auto [x, y] : { std::pair { 0, 0 }, { 199, 0 }, { 0, 24 }, { 199, 24 } })
            EXPECT_TRUE (near (square.getPixelAt (x, y), juce::Colours::black, 30)) << x << "," << y;

        // Only the left corners get the curve properties, so the right corners must stay square.
        box.getProperties().set ("curveTopLeft", true);
        box.getProperties().set ("curveBottomLeft", true);
        const auto leftRounded = draw();
        EXPECT_TRUE (isTransparent (leftRounded.getPixelAt (0, 0)));
        EXPECT_TRUE (isTransparent (leftRounded.getPixelAt (0, 24)));
        EXPECT_TRUE (near (leftRounded.getPixelAt (199, 0), juce::Colours::black, 30));
        EXPECT_TRUE (near (leftRounded.getPixelAt (199, 24), juce::Colours::black, 30));
        // The middle of the box shows the plain surface.
        EXPECT_TRUE (near (leftRounded.getPixelAt (100, 12), px3::palette::surface));

        // The arrow: a stroke in the arrow colour through (width - 20, height / 2 + 3).
        const auto arrow = leftRounded.getPixelAt (180, 14);
        // The arrow pixel must be at least 0.3 brighter than the surface, so a stroke must lie
        // there.
        EXPECT_GT (arrow.getBrightness(), px3::palette::surface.getBrightness() + 0.3f) << arrow.toString();
    });
}

// The text label inside the box is laid out by the look-and-feel when the box is sized.
TEST (ComboBoxLookAndFeel, LabelLeavesRoomForTheArrowAndNeverSqueezesText)
{
    px3test::runOnMessageThread ([] {
        ComboBoxLookAndFeel lookAndFeel;
        juce::ComboBox box;
        // The look-and-feel is set before setBounds, so the resize that lays out the label already
        // uses it.
        box.setLookAndFeel (&lookAndFeel);
        box.setBounds (0, 0, 200, 25);

        juce::Label* label = nullptr;
        for (auto* child : box.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                label = l;

        ASSERT_NE (label, nullptr);
        // Inset by 1 on three sides and 170 wide in a 200-wide box: (1, 1) to (171, 24), which
        // leaves 29 pixels on the right for the arrow.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 170, 23));
        // A minimum horizontal scale of 1 means text that does not fit is never compressed.
        EXPECT_EQ (label->getMinimumHorizontalScale(), 1.0f);
        box.setLookAndFeel (nullptr);
    });
}

TEST (ComboBoxLookAndFeel, HighlightedMenuItemKeepsItsOwnTextColour)
{
    px3test::runOnMessageThread ([] {
        ComboBoxLookAndFeel lookAndFeel;
        lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::red);
        lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::blue);
        const juce::Colour itemColour (juce::Colours::lime);

        const auto image = rendering::paint (200, 24, [&] (juce::Graphics& g) {
            // The flags are: not a separator, active, highlighted, not ticked, no submenu; there
            // is no shortcut or icon, and the item's own colour is passed last.
            lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, true, false, false, "Preset name", {},
                                           nullptr, &itemColour);
        });

        int itemColoured = 0, highlightColoured = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // Lime text pixels have high green and low red; red above 150 would mean the red
                // highlighted text colour was used. The blue background counts for neither.
                itemColoured += pixel.getGreen() > 200 && pixel.getRed() < 60 ? 1 : 0;
                highlightColoured += pixel.getRed() > 150 ? 1 : 0;
            }

        EXPECT_GT (itemColoured, 20);
        EXPECT_EQ (highlightColoured, 0);
        // The highlighted background is still filled with its blue colour.
        EXPECT_TRUE (near (image.getPixelAt (2, 2), juce::Colours::blue));
    });
}

TEST (TabLookAndFeel, EveryTabIs150WideAndBackTabsAreDimmedToHalf)
{
    px3test::runOnMessageThread ([] {
        TabLookAndFeel lookAndFeel;
        juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
        tabs.setLookAndFeel (&lookAndFeel);
        tabs.setColour (juce::TabbedComponent::outlineColourId, px3::palette::surface);

        // Titles of very different lengths are used, so a width taken from the text would show up
        // as unequal tabs.
        for (auto* name : { "VizizeruZI", "Settings", "A much longer title than fits" })
            tabs.addTab (name, px3::palette::windowBackground, new juce::Component(), true);

        // 1110 pixels leaves room for all three tabs at their fixed width.
        tabs.setBounds (0, 0, 1110, 400);
        auto& bar = tabs.getTabbedButtonBar();

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (bar.getTabButton (i)->getWidth(), 150);

        // Three tabs of 150 would span 450; each of the two joins between neighbours adds the
        // negated overlap, so an overlap of 0 gives exactly 450.
        EXPECT_EQ (bar.getTabButton (2)->getRight() - bar.getTabButton (0)->getX(), 450 + 2 * -lookAndFeel.getTabButtonOverlap (0));

        const auto image = rendering::render (bar, juce::Colours::black);
        // Each tab's bounds are reduced by 4 so that frame and edge pixels do not count, only the
        // area where the title is drawn.
        const auto front = brightestIn (image, bar.getTabButton (0)->getBounds().reduced (4));
        const auto back = brightestIn (image, bar.getTabButton (1)->getBounds().reduced (4));
        EXPECT_GT (front, 0.78f);            // white at 0.8 over the tab colour
        EXPECT_NEAR (back, 0.6f, 0.08f);     // white at 0.5 over the lighter back-tab gradient
        // Detaches the local look-and-feel before the lambda ends.
        tabs.setLookAndFeel (nullptr);
    });
}

TEST (CustomProgressBarLookAndFeel, UndeterminedBarShowsOnlyBackgroundAndText)
{
    px3test::runOnMessageThread ([] {
        CustomProgressBarLookAndFeel lookAndFeel;
        // The bar keeps a reference to this variable, but each draw below passes its own value
        // directly.
        double progress = 0.0;
        juce::ProgressBar bar (progress);
        bar.setColour (juce::ProgressBar::backgroundColourId, juce::Colours::blue);
        bar.setColour (juce::ProgressBar::foregroundColourId, juce::Colours::red);

        const auto draw = [&] (double value, const juce::String& text) {
            return rendering::paint (200, 20, [&] (juce::Graphics& g) {
                lookAndFeel.drawProgressBar (g, bar, 200, 20, value, text);
            });
        };

        // Counts strongly red pixels; the green limit keeps white text, which has high red as
        // well, out of the count.
        const auto countRed = [] (const juce::Image& image) {
            int count = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    count += image.getPixelAt (x, y).getRed() > 150 && image.getPixelAt (x, y).getGreen() < 100 ? 1 : 0;
            return count;
        };

        // A value of -1 is drawn as undetermined: no foreground at all, the blue background, and
        // white text around the middle.
        const auto undetermined = draw (-1.0, "Searching");
        EXPECT_EQ (countRed (undetermined), 0);
        EXPECT_TRUE (near (undetermined.getPixelAt (10, 10), juce::Colours::blue));
        EXPECT_GT (brightestIn (undetermined, { 60, 0, 80, 20 }), 0.95f); // white text

        // At 0.5, the left half of the 200-pixel bar is red and the right half is blue.
        const auto half = draw (0.5, {});
        EXPECT_TRUE (near (half.getPixelAt (50, 10), juce::Colours::red));
        EXPECT_TRUE (near (half.getPixelAt (150, 10), juce::Colours::blue));
    });
}

TEST (DividerLine, DrawsOnePixelRowAtTheIntegerHalfOfItsHeight)
{
    px3test::runOnMessageThread ([] {
        DividerLine line;
        // With a height of 5, the integer half is 5 / 2 = 2, so only row 2 is drawn.
        line.setBounds (0, 0, 40, 5);
        const auto image = rendering::render (line);

        // The line is grey both in the middle and at the left edge.
        EXPECT_TRUE (near (image.getPixelAt (20, 2), juce::Colours::grey));
        EXPECT_TRUE (near (image.getPixelAt (0, 2), juce::Colours::grey));
        // Rows 1 and 3 stay empty, so the line is exactly one pixel thick.
        EXPECT_EQ (image.getPixelAt (20, 1).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (20, 3).getAlpha(), 0);
    });
}
