#pragma once
// The band's cells as 2 x 2 blocks of colour, the most that character cells
// show. A block is lit when any screen pixel it covers is, so that the
// font's one-pixel strokes survive the scaling down; the lit blocks of a
// cell share one colour, as the cell will show them.
#include <array>
#include <cstdint>
#include <vector>

#include "teaser_frame.h"
#include "terminal_layout.h"

constexpr int BlocksPerCell = 2;

// Fills `blocks` with (Cols x 2) x (BandRows x 2) colours from the palette.
void PoolBandPixels(const TeaserState& teaser, const TerminalLayout& layout, const std::array<uint32_t, 256>& palette,
                    std::vector<uint32_t>& blocks);
