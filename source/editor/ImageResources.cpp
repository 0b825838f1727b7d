/*
 * Looks a resource up by name in the generated binary data and parses its bytes into a drawing.
 */
#include "ImageResources.h"

#include <BinaryData.h>

std::unique_ptr<juce::Drawable> loadEmbeddedDrawable (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    jassert (data != nullptr);
    // In release builds a missing name returns nullptr instead of stopping at the assertion.
    return data == nullptr ? nullptr : juce::Drawable::createFromImageData (data, (size_t) size);
}
