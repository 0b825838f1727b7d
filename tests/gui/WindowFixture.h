#pragma once

#include "ParameterState.h"
#include "WindowFakes.h"
#include "editor/PluginEditor.h"

// The plug-in window on the plug-in's real parameter set and settings files, with the hardware
// link and the device manager replaced by fakes the test controls.
struct WindowFixture
{
    ParameterState parameters;
    FakeDeviceManager devices;
    FakeRemoteControl remote;
    PluginState pluginState { parameters.state, devices };
    std::unique_ptr<AudioPluginAudioProcessorEditor> editor;

    WindowFixture() { open(); }

    void open()
    {
        editor = std::make_unique<AudioPluginAudioProcessorEditor> (parameters, parameters.state, remote,
                                                                    parameters.generator, devices, pluginState);
    }

    // The device manager tells of a change (the test has just set the fake), and the window's
    // timer runs.
    void tick()
    {
        devices.changed();
        editor->timerCallback();
    }
};

#include "MessageThread.h"

// A window built and destroyed on the message thread, as a host does, for tests on their own thread.
struct WindowOnMessageThread
{
    WindowOnMessageThread() { px3test::runOnMessageThread ([this] { fixture = std::make_unique<WindowFixture>(); }); }
    ~WindowOnMessageThread() { px3test::runOnMessageThread ([this] { fixture.reset(); }); }

    WindowFixture* operator->() { return fixture.get(); }
    WindowFixture& operator*() { return *fixture; }

    std::unique_ptr<WindowFixture> fixture;
};
