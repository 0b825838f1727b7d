/*
 * Replaces the combo box's own pop-up so that rename and delete entries can follow the preset
 * items. showPopup copies the box's menu, ticks the selected item, appends the two entries and
 * shows the menu asynchronously. popupFinished then calls the matching callback or selects the
 * chosen preset id. popupOptions asks the look-and-feel for the placement a normal combo pop-up
 * gets.
 */
#include "PresetList.h"

void PresetList::showPopup()
{
    // juce::ComboBox::showPopup on a copy of the list's menu, with the preset entries appended.
    auto menu = *getRootMenu();
    const auto selectedId = getSelectedId();

    // Only the item whose id equals the selected id is ticked. Separators and headers have id 0,
    // and with nothing selected (id 0) no item is ticked.
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        items.getItem().isTicked = items.getItem().itemID != 0 && items.getItem().itemID == selectedId;

    if (getNumItems() == 0)
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);

    const auto enabled = canEditCurrent != nullptr && canEditCurrent();
    menu.addSeparator();
    menu.addItem (renameId, "Rename preset...", enabled);
    menu.addItem (deleteId, "Delete preset...", enabled);

    menu.setLookAndFeel (&getLookAndFeel());
    // The SafePointer keeps the callback from reaching a box that was deleted while the menu was
    // open.
    menu.showMenuAsync (popupOptions(), [safeThis = juce::Component::SafePointer<PresetList> (this)] (int result) {
        if (safeThis != nullptr)
            safeThis->popupFinished (result);
    });
}

juce::PopupMenu::Options PresetList::popupOptions()
{
    // The look-and-feel sizes the menu after the box's text label, its only child.
    for (auto* child : getChildren())
        if (auto* text = dynamic_cast<juce::Label*> (child))
            return getLookAndFeel().getOptionsForComboBoxPopupMenu (*this, *text);

    jassertfalse;
    return juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth());
}

void PresetList::popupFinished (int result)
{
    hidePopup();

    if (result == renameId)
    {
        if (onRename != nullptr)
            onRename();
    }
    else if (result == deleteId)
    {
        if (onDelete != nullptr)
            onDelete();
    }
    else if (result != 0)
    {
        setSelectedId (result);
    }
}
