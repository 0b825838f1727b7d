/*
 * Gives the combo box an accessibility handler with the combo box role. Its name is the box's
 * title, and its value is the box's shown text, read-only.
 */
#include "AccessibleComboBox.h"

namespace
{
class TitledComboBoxHandler : public juce::AccessibilityHandler
{
public:
    // Pressing the box and asking for its menu both open the popup.
    explicit TitledComboBoxHandler (juce::ComboBox& box)
        : juce::AccessibilityHandler (box, juce::AccessibilityRole::comboBox,
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, [&box] { box.showPopup(); })
                                          .addAction (juce::AccessibilityActionType::showMenu, [&box] { box.showPopup(); }),
                                      Interfaces { std::make_unique<Value> (box) }),
          comboBox (box)
    {
    }

    juce::String getTitle() const override
    {
        // A box with no title is named by its shown text instead.
        return comboBox.getTitle().isNotEmpty() ? comboBox.getTitle() : comboBox.getText();
    }

    juce::String getHelp() const override { return comboBox.getTooltip(); }

private:
    struct Value : juce::AccessibilityTextValueInterface
    {
        explicit Value (juce::ComboBox& b) : box (b) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return box.getText(); }
        // The value is read-only, so attempts to change the choice through it are ignored.
        void setValueAsString (const juce::String&) override {}
        juce::ComboBox& box;
    };

    juce::ComboBox& comboBox;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> AccessibleComboBox::createAccessibilityHandler()
{
    return std::make_unique<TitledComboBoxHandler> (*this);
}
