# Knob and selector strips (drawn in painter/SliderStrips.cpp).
list(APPEND MORVANE_IMAGE_NAMES)
