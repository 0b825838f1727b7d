#pragma once

#include "MessageThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Finds the message box the window has open and answers it as a user would: by its button.
namespace alerts
{
inline juce::AlertWindow* current()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = modal.getNumModalComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            return box;
    return nullptr;
}

inline int count()
{
    int n = 0;
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        n += dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)) != nullptr ? 1 : 0;
    return n;
}

// count() asked from the test's thread.
inline int countFromTestThread()
{
    int n = 0;
    px3test::runOnMessageThread ([&] { n = count(); });
    return n;
}

struct Shown
{
    juce::String title, message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    int buttons = 0;
};

inline Shown describe (juce::AlertWindow& box)
{
    return { box.getName(), box.getDescription(), box.getAlertType(), box.getNumButtons() };
}

// Clicks the button with this text; the box closes and its callback runs on a later message.
inline bool answer (const juce::String& buttonText)
{
    auto* box = current();
    if (box == nullptr)
        return false;

    box->triggerButtonClick (buttonText);
    return true;
}
} // namespace alerts
