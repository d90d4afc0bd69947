#include "resources/painter/Palette.h"
#include "resources/painter/StripCatalogue.h"

std::vector<StripDrawing> panelStrips()
{
    return {};
}
