// Building the EQ page and painting it once, next to a bare component of the same size with the
// same number of default sliders. Goal: the EQ page takes at most twice the baseline. The build
// and paint halves and the cost of reading one switch image are measured apart to show where
// the time goes.
#include "EqPageBuilder.h"
#include "PluginProcessor.h"
#include "editor/EmbeddedDrawables.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

#include <array>

namespace
{
juce::Image paintOnce (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xFF2B2B2B));
    component.paintEntireComponent (g, true);
    return image;
}

// Twenty default sliders, as many as the knobs of both channels.
struct BareComponent : juce::Component
{
    BareComponent()
    {
        for (size_t i = 0; i < sliders.size(); ++i)
        {
            addAndMakeVisible (sliders[i]);
            sliders[i].setBounds (((int) i % 10) * 110, ((int) i / 10) * 250 + 20, 100, 100);
        }

        setSize (EqPageBuilder::width, EqPageBuilder::height);
    }

    std::array<juce::Slider, 20> sliders;
};

void BM_EqPageBuildAndPaint (benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    EqPageBuilder::IgnoringListener window;

    for (auto _ : state)
    {
        juce::SharedResourcePointer<EmbeddedDrawables> drawings; // held by the window around its page
        VizizeruZiPanel page (processor.getParameterState());
        EqPageBuilder::build (page, window);
        benchmark::DoNotOptimize (paintOnce (page));
    }
}

void BM_BareComponentWithDefaultSliders (benchmark::State& state)
{
    for (auto _ : state)
    {
        BareComponent component;
        benchmark::DoNotOptimize (paintOnce (component));
    }
}

void BM_EqPageBuildOnly (benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    EqPageBuilder::IgnoringListener window;

    for (auto _ : state)
    {
        juce::SharedResourcePointer<EmbeddedDrawables> drawings; // held by the window around its page
        VizizeruZiPanel page (processor.getParameterState());
        EqPageBuilder::build (page, window);
    }
}

void BM_EqPagePaintOnly (benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    EqPageBuilder::IgnoringListener window;
    VizizeruZiPanel page (processor.getParameterState());
    EqPageBuilder::build (page, window);

    for (auto _ : state)
        benchmark::DoNotOptimize (paintOnce (page));
}

// The page reads 40 switch images, 6 titles and 2 dividers.
void BM_ReadOneSwitchImage (benchmark::State& state)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("switch_act_red_svg", size);

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::Drawable::createFromImageData (data, (size_t) size));
}
} // namespace

BENCHMARK (BM_EqPageBuildAndPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BareComponentWithDefaultSliders)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EqPageBuildOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EqPagePaintOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ReadOneSwitchImage)->Unit (benchmark::kMicrosecond);
