// Renders the channel panel and the whole EQ page in each channel mode into PNG files in the
// build folder, so the finished look can be inspected by eye.
#include "EqPageBuilder.h"
#include "MessageThread.h"
#include "ParameterState.h"
#include "Rendering.h"
#include "editor/lookandfeel/Palette.h"

#include <gtest/gtest.h>

namespace
{
struct Page
{
    ParameterState parameters;
    EqPageBuilder::IgnoringListener window;
    VizizeruZiPanel page { parameters.state };

    Page() { EqPageBuilder::build (page, window); }

    // What the window does when the mode changes.
    void showMode (int mode)
    {
        page.getTitleSection().showTitlesOfMode (mode);

        if (mode == 1)
            page.disableRightChannel();
        else
            page.enableRightChannel();
    }
};

// A setting that is not the default on every kind of control, so rings and switches show both states.
void dialIn (ParameterState& p)
{
    p.set ("gain_input_left", 6.0f);
    p.set ("gain_lo_left", 4.5f);
    p.set ("gain_mid_left", -3.0f);
    p.set ("gain_hi_left", 2.0f);
    p.set ("lo_cut_left", 60.0f);
    p.set ("hi_cut_left", 16000.0f);
    p.set ("lo_cut_switch_left", 1.0f);
    p.set ("mid_switch_left", 0.0f);
    p.set ("ins_button_left", 1.0f);
    p.set ("gain_output_right", -4.0f);
    p.set ("gain_hi_right", -6.5f);
    p.set ("hi_cut_switch_right", 1.0f);
}
} // namespace

TEST (Snapshots, ChannelPanelAndEqPageInEachMode)
{
    px3test::runOnMessageThread ([] {
        Page page;
        dialIn (page.parameters);

        auto& left = page.page.getLeftChannel();
        const auto channelImage = rendering::render (left, px3::palette::windowBackground);
        EXPECT_TRUE (rendering::writePng (channelImage.getClippedImage ({ 0, 0, 550, 480 }), "channel_panel.png"));

        const char* names[] = { "eq_page_dual_mono.png", "eq_page_stereo.png", "eq_page_mid_side.png" };

        for (int mode = 0; mode < 3; ++mode)
        {
            page.showMode (mode);
            const auto image = rendering::render (page.page, px3::palette::windowBackground);
            EXPECT_TRUE (rendering::writePng (image, names[mode]));
        }
    });
}
