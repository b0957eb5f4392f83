#pragma once

// Applications and web tools for images, design, photos, 3-D and video.
// Colours copied from them may be bare hexadecimal digits ("FF8800").
// A source counts when its application identifier contains an entry of
// appIdentifiers (case-sensitive), or its page address, lower-cased,
// contains an entry of webHosts.
namespace DesignTools {

inline constexpr const char* appIdentifiers[] = {
    // identifiers of the desktop applications on other systems
    "com.adobe", "com.figma.Desktop", "com.bohemiancoding.sketch", "org.gimp.gimp", "com.apple.Photos",
    "org.blenderfoundation.blender", "com.apple.FinalCut", "com.apple.iMovie", "com.pixelmatorteam",
    "com.seriflabs", "com.affinity", "com.lunacy", "com.icons8", "com.sketchup", "com.maxon", "com.autodesk",
    "com.blackmagic-design", "com.canva", "com.framerx", "com.framer", "com.invisionapp", "com.zeplin",
    "io.zeplin", "com.linearity", "com.vectorator", "com.procreate", "com.savage.procreate", "com.kde.krita",
    "org.inkscape", "com.corel", "com.serif", "com.acorn", "com.flyingmeat", "com.sketchbook", "net.kaleidoscope",
    "com.colorsnapper", "com.iconfactory", "com.panic", "com.tinyspeck.sketch", "com.nvidia",
    // desktop-file ids and window classes on Linux
    "org.gimp.GIMP", "gimp", "Gimp", "org.inkscape.Inkscape", "inkscape", "Inkscape", "org.kde.krita", "krita",
    "Krita", "blender", "Blender", "org.blender", "darktable", "Darktable", "org.darktable", "rawtherapee",
    "RawTherapee", "com.rawtherapee", "digikam", "org.kde.digikam", "pinta", "Pinta", "com.github.PintaProject",
    "mypaint", "MyPaint", "org.mypaint", "scribus", "Scribus", "net.scribus", "kdenlive", "org.kde.kdenlive",
    "shotcut", "org.shotcut", "openshot", "org.openshot", "DaVinci", "figma-linux", "figma",
    "Figma", "penpot", "Penpot", "lunacy", "Lunacy", "akira", "com.github.akiraux", "gcolor3", "nl.hjdskes.gcolor3",
    "kcolorchooser", "org.kde.kcolorchooser", "colorpicker", "gpick", "Gpick", "com.github.finefindus.eyedropper",
    "drawing", "com.github.maoschanz.drawing", "kolourpaint", "org.kde.kolourpaint", "photoflare", "lazpaint",
    "freecad", "FreeCAD", "org.freecad", "librecad", "natron", "Natron", "synfig", "Synfig", "glaxnimate",
    "org.kde.glaxnimate", "olive-editor", "flowblade", "pitivi", "org.pitivi",
};

inline constexpr const char* webHosts[] = {
    "figma.com", "canva.com", "penpot.app", "photopea.com", "pixlr.com", "miro.com", "framer.com",
    "sketch.com", "express.adobe.com", "coolors.co", "dribbble.com", "behance.net", "webflow.com",
    "spline.design", "excalidraw.com", "tldraw.com", "vectr.com", "colorhunt.co", "paletton.com", "lunacy.app",
};

} // namespace DesignTools
