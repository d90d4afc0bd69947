# Editor window and about overlay pictures (drawn in painter/EditorStrips.cpp).
list(APPEND MORVANE_IMAGE_NAMES aboutlogo.png)
