# Switch and button strips (drawn in painter/ButtonStrips.cpp).
list(APPEND MORVANE_IMAGE_NAMES
    bypass.png)
