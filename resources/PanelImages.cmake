# Main panel pictures (drawn in painter/PanelStrips.cpp).
list(APPEND MORVANE_IMAGE_NAMES
    panel_background.png)
