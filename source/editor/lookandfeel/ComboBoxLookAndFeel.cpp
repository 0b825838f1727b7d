/*
 * Styles the combo boxes and their pop-ups. The box body is always fully rounded, while each
 * corner of its frame is rounded only where the box's properties ask for it. The text label stops
 * short of the arrow zone, and pop-up items are drawn as in the library except that highlighting
 * keeps the text colour.
 */
#include "ComboBoxLookAndFeel.h"

#include "Palette.h"

namespace
{
constexpr float cornerSize = 6.0f;
constexpr int arrowZoneWidth = 30;
} // namespace

// The colour is taken once at construction as the text colour at half alpha, so later changes to
// the text colour do not affect it.
ComboBoxLookAndFeel::ComboBoxLookAndFeel()
    : nothingSelectedColour (findColour (juce::ComboBox::textColourId).withMultipliedAlpha (0.5f))
{
}

void ComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (px3::palette::surface);
}

// As the library draws an item, except that a highlighted item keeps its normal text colour.
void ComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutKeyText,
                                             const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Puts the line in the middle of the row. For a height of 9, 4 rows are removed and the
        // line lands on the fifth row.
        r.removeFromTop (juce::roundToInt (((float) r.getHeight() * 0.5f) - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto textColour = textColourToUse == nullptr ? findColour (juce::PopupMenu::textColourId)
                                                       : *textColourToUse;
    auto r = area.reduced (1);

    // An inactive item gets no highlight background even under the mouse.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (textColour);
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // The font is capped at the row height divided by 1.3. A 26-pixel row allows a 20-pixel font.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The icon column is reserved even with no icon or tick, so every item's text lines up.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        // The extra gap comes only after a real icon.
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = static_cast<float> (r.removeFromRight ((int) arrowH).getX());
        const auto halfH = static_cast<float> (r.getCentreY());

        juce::Path path;
        path.startNewSubPath (x, halfH - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, halfH);
        path.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void ComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    const auto curved = [&box] (const juce::Identifier& corner) {
        // A missing property reads as false, which gives that frame corner a square shape.
        return static_cast<bool> (box.getProperties().getWithDefault (corner, false));
    };

    // The body is always fully rounded; only the frame follows the properties.
    g.setColour (px3::palette::surface);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    juce::Path frame;
    frame.addRoundedRectangle (0.5f, 0.5f,
                               juce::jmax (0.0f, (float) box.getWidth() - 1.0f),
                               juce::jmax (0.0f, (float) box.getHeight() - 1.0f),
                               cornerSize, cornerSize,
                               curved (curveTopLeft), curved (curveTopRight),
                               curved (curveBottomLeft), curved (curveBottomRight));
    g.setColour (juce::Colours::black);
    g.strokePath (frame, juce::PathStrokeType (1.0f));

    // Integer division: a height of 25 gives a middle of 12.
    const auto middle = (float) (height / 2);
    juce::Path arrow;
    // The arrow is a V 14 pixels wide, from width - 27 to width - 13, inside the 30-pixel arrow
    // zone.
    arrow.startNewSubPath ((float) width - 27.0f, middle - 2.0f);
    arrow.lineTo ((float) width - 20.0f, middle + 3.0f);
    arrow.lineTo ((float) width - 13.0f, middle - 2.0f);

    // A disabled box draws its arrow at 0.2 alpha.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

void ComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // A 1-pixel border is left for the frame, and the label stops arrowZoneWidth short of the
    // right edge.
    label.setBounds (1, 1, box.getWidth() - arrowZoneWidth, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    label.setMinimumHorizontalScale (1.0f); // cut a long name, never squeeze it
}

void ComboBoxLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box,
                                                               juce::Label& label)
{
    g.setColour (nothingSelectedColour);

    const auto font = label.getLookAndFeel().getLabelFont (label);
    g.setFont (font);

    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // The number of lines is the area height divided by the font height, at least one. A 23-pixel
    // area with a 15-pixel font gives one line.
    g.drawFittedText (box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}
