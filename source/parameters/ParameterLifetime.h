#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Parameter changes are posted to the message thread and may run after their instance has
// been deleted. Every host parameter this plug-in creates carries this mixin, so a posted call
// can tell whether its parameter still exists before touching it.
class ParameterLifetime
{
public:
    ParameterLifetime()
    {
        // Create the shared holder now, on the constructing thread; afterwards threads that post
        // changes only read it.
        masterReference.getSharedPointer (this);
    }

    virtual ~ParameterLifetime() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterLifetime)
};

template <typename JuceParameter>
class LifetimeTracked : public JuceParameter, public ParameterLifetime
{
public:
    using JuceParameter::JuceParameter;
};
