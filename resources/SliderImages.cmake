# Knob and selector strips (drawn in painter/SliderStrips.cpp).
list(APPEND MORVANE_IMAGE_NAMES
    ostype_selector.png
    knob.png
    ratio_selector.png
    schpf_selector.png)
