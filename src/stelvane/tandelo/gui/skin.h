// SPDX-FileCopyrightText: The Tandelo developers
// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The colour maps of the window's recoloured drawings, from its colour scheme
// (skin.cpp, which also sets the palette).
//
//   action->setIcon(widgets::VectorIcon(path, colourMaps().toolbar));

#include "stelvane/common/widgets/graphics.h"

namespace stelvane::tandelo {

struct ColourMaps {
    widgets::ModeColorMap toolbar;  // the commands' icons, enabled and disabled
    widgets::ColorMap icon;         // the header's logo
    widgets::ColorMap iconLight;    // Find Next's, in the search field
};

const ColourMaps& colourMaps();

}  // namespace stelvane::tandelo
