# Switch and button strips (drawn in painter/ButtonStrips.cpp).
list(APPEND MORVANE_IMAGE_NAMES
    btn_bypass.png
    btn_phaseflip.png
    btn_oversampling.png
    btn_sidechain.png
    btn_ab.png
    btn_abcopy.png
    btn_menu.png
    btn_presetprev.png
    btn_presetnext.png
    btn_sizesave.png
    btn_sub.png
    btn_theme.png
    btn_hammer.png)
