# Meter strips and backgrounds (drawn in painter/MeterStrips.cpp).
list(APPEND MORVANE_IMAGE_NAMES
    io_meter_background.png
    io_meter_background_bypassed.png
    io_needle_in.png
    io_needle_out.png
    io_arc_in.png
    io_peak_bar.png
    gr_meter.png)
