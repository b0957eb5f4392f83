/*
 * Bundles what the item views need: ten pointers are copied from the panel's services, and the
 * addresses of the three reference arguments are stored, so the caller must keep those objects
 * alive.
 */
#include "Panel/Rows/RowServices.h"

#include "Panel/State/PanelServices.h"

RowServices RowServices::of(
    const PanelServices& panel, LabelEditState& labelEdits, SwipeStateManager& swipes, RowImageCache& rowImages)
{
    RowServices s;
    s.settings = panel.settings;
    s.clock = panel.clock;
    s.frames = panel.frames;
    s.power = panel.power;
    s.images = panel.images;
    s.highlights = panel.highlights;
    s.badges = panel.badges;
    s.dragState = panel.dragState;
    s.modifiers = panel.modifiers;
    s.settingsLinks = panel.settingsLinks;
    s.labelEdits = &labelEdits;
    s.swipes = &swipes;
    s.rowImages = &rowImages;
    return s;
}
