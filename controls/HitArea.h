#pragma once

// The part of a control that answers the mouse, as fractions of its width and
// height; a point answers when it lies in the half-open rectangle.
struct HitArea
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 1.0f;
    float h = 1.0f;

    bool contains (int px, int py, int width, int height) const;
};
