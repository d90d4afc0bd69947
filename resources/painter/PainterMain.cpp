#include "resources/painter/Lettering.h"
#include "resources/painter/StripCatalogue.h"

#include <iostream>
#include <map>

// Draws every picture of the editor into PNG files:
//   morvane_strip_painter <output folder> <file name>...
// The names given must be exactly the pictures of the catalogue, so the build
// and the catalogue cannot drift apart.

namespace
{
std::vector<StripDrawing> catalogue()
{
    std::vector<StripDrawing> all;
    for (auto&& part : {buttonStrips(), sliderStrips(), meterStrips(), panelStrips(), editorStrips()})
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

// Frame i covers the rows from truncate(i * H / N), H / N rows high.
juce::Image paint (const StripDrawing& drawing)
{
    juce::Image image (juce::Image::ARGB, drawing.width, drawing.height, true);
    juce::Graphics g (image);
    const auto frameHeight = static_cast<float> (drawing.height) / static_cast<float> (drawing.frames);

    for (int frame = 0; frame < drawing.frames; ++frame)
    {
        const auto top = static_cast<float> (static_cast<int> (static_cast<float> (frame) * frameHeight));
        const juce::Rectangle<float> slice (0.0f, 0.0f, static_cast<float> (drawing.width), frameHeight);

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, static_cast<int> (top), drawing.width, static_cast<int> (frameHeight));
        g.setOrigin (0, static_cast<int> (top));
        drawing.paintFrame (g, frame, slice);
    }

    return image;
}

bool write (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;

    if (!png.writeImageToStream (image, bytes))
        return false;

    // Written beside the target and renamed, so a stopped build leaves no
    // half-written picture behind.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".part");
    return temporary.replaceWithData (bytes.getData(), bytes.getDataSize()) && temporary.moveFileTo (file);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: morvane_strip_painter <output folder> <file name>...\n";
        return 2;
    }

    if (Lettering::typeface() == nullptr)
    {
        std::cerr << "painter: cannot read the label font " << MORVANE_LABEL_FONT_FILE << "\n";
        return 1;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    std::map<juce::String, const StripDrawing*> byName;
    const auto drawings = catalogue();

    for (const auto& drawing : drawings)
        byName[drawing.fileName] = &drawing;

    juce::StringArray wanted;
    for (int i = 2; i < argc; ++i)
        wanted.add (argv[i]);

    if (wanted.size() != static_cast<int> (byName.size()))
    {
        std::cerr << "painter: the build lists " << wanted.size() << " pictures, the catalogue has " << byName.size()
                  << "\n";
        return 1;
    }

    if (!folder.createDirectory())
    {
        std::cerr << "painter: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& name : wanted)
    {
        const auto found = byName.find (name);
        if (found == byName.end())
        {
            std::cerr << "painter: no picture named " << name << " in the catalogue\n";
            return 1;
        }

        if (!write (paint (*found->second), folder.getChildFile (name)))
        {
            std::cerr << "painter: cannot write " << name << "\n";
            return 1;
        }
    }

    return 0;
}
