#pragma once

#include "AccessibleComboBox.h"

#include <functional>

// The preset list of a preset bar. Its pop-up ends, after a separator, with "Rename preset..." and
// "Delete preset...", which act on the current preset. They are entries of the pop-up only, not
// items of the list: choosing one selects nothing, so nothing is loaded and the list keeps showing
// the preset it showed.
class PresetList : public AccessibleComboBox
{
public:
    using AccessibleComboBox::AccessibleComboBox;

    std::function<bool()> canEditCurrent; // asked each time the pop-up opens
    std::function<void()> onRename, onDelete;

    void showPopup() override;

private:
    // Far above the ids of the presets (1, 2, 3, ...).
    static constexpr int renameId = 0x7ffffffe;
    static constexpr int deleteId = 0x7fffffff;

    juce::PopupMenu::Options popupOptions();
    void popupFinished (int result);
};
