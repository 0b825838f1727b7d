#pragma once

#include "lookandfeel/ButtonLookAndFeel.h"
#include "lookandfeel/TextButtonLookAndFeel.h"

// The pair of button styles a panel owns: text buttons on a surface, and bare image buttons.
struct ButtonBuilder
{
    TextButtonLookAndFeel textButtonLookAndFeel;
    ButtonLookAndFeel buttonLookAndFeel;
};
