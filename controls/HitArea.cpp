#include "controls/HitArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Fractions are single precision: 0.6f × 100 lands a hair above 60, which would
// hand the first row below the area (where the step areas begin) to the control.
// A product within rounding of a whole pixel is taken as that pixel.
float pixelEdge (float fraction, int size)
{
    const auto edge = fraction * static_cast<float> (size);
    const auto nearest = std::round (edge);
    const auto tolerance = 2.0f * std::numeric_limits<float>::epsilon() * std::max (1.0f, std::abs (edge));
    return std::abs (edge - nearest) <= tolerance ? nearest : edge;
}
} // namespace

bool HitArea::contains (int px, int py, int width, int height) const
{
    const auto left = pixelEdge (x, width);
    const auto top = pixelEdge (y, height);
    const auto right = left + pixelEdge (w, width);
    const auto bottom = top + pixelEdge (h, height);
    const auto fx = static_cast<float> (px);
    const auto fy = static_cast<float> (py);
    return fx >= left && fy >= top && fx < right && fy < bottom;
}
