#include "AlertBoxes.h"

AlertBoxes::~AlertBoxes()
{
    alive.reset();

    for (auto& box : openBoxes)
        delete box.getComponent(); // the modal manager notices and cancels the box
}

void AlertBoxes::show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                       const juce::StringArray& buttons, std::function<void (int)> onClose)
{
    jassert (buttons.size() >= 1 && buttons.size() <= 3);

    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    std::unique_ptr<juce::AlertWindow> box (lookAndFeel.createAlertWindow (title, message, buttons[0], buttons[1],
                                                                           buttons[2], icon, buttons.size(), nullptr));
    box->setTitle (title);
    box->setDescription (message);

    openBoxes.erase (std::remove_if (openBoxes.begin(), openBoxes.end(), [] (auto& b) { return b == nullptr; }),
                     openBoxes.end());
    openBoxes.emplace_back (box.get());

    std::weak_ptr<bool> ownerAlive = alive;
    auto callback = juce::ModalCallbackFunction::create ([ownerAlive, onClose = std::move (onClose)] (int result) {
        if (! ownerAlive.expired() && onClose)
            onClose (result);
    });

    box.release()->enterModalState (true, callback, true);
}

void AlertBoxes::showWarning (const juce::String& title, const juce::String& message)
{
    show (juce::MessageBoxIconType::WarningIcon, title, message, { "OK" });
}
