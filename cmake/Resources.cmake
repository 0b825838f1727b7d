# The SVG artwork compiled into the shared code as the BinaryData module. The order of the files is
# the order of BinaryData::namedResourceList and BinaryData::originalFilenames.
juce_add_binary_data(PX3Resources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_act.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_act_over.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_act_magenta.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_act_magenta_over.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_act_green.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_act_green_over.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_act_red.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_act_red_over.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_deact.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_deact_over.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_deact_magenta.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_deact_magenta_over.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_deact_green.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_deact_green_over.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_deact_red.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/switch_deact_red_over.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/filter_divider.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/title_chan1.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/title_chan2.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/title_ch1_mono.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/title_ch2_mono.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/title_ch1_mid.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/title_ch2_side.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/title_stereo_linked.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/stereo_button.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/stereo_button_dark.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/dual_mono_button.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/dual_mono_button_dark.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/mid_button.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/mid_button_dark.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/dropdown_button_right.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/dropdown_button_left.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/light.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/save_arrow.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/reset_arrow.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/sync.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/settings.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/connection_arrows.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/connection_arrows_green.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/logo.svg)
