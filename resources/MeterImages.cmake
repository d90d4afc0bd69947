# Meter strips and backgrounds (drawn in painter/MeterStrips.cpp).
list(APPEND MORVANE_IMAGE_NAMES)
