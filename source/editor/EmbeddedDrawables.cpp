/*
 * Caches each resource's drawing in a map keyed by name and loads it on the first request.
 */
#include "EmbeddedDrawables.h"

#include "ImageResources.h"

const juce::Drawable* EmbeddedDrawables::get (const char* resourceName)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto& drawing = drawings[resourceName];
    // A failed load stores nullptr, so the next request for that name tries to load it again.
    if (drawing == nullptr)
        drawing = loadEmbeddedDrawable (resourceName);

    return drawing.get();
}
