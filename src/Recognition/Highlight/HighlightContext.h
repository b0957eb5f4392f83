#pragma once

// Where highlighted lines are shown: the hover preview (which the capture's
// prewarm fills ahead) or the code lines drawn in the panel's rows. Each
// context keeps its own lines, since the two wrap and clip differently.
enum class HighlightContext { preview, grid };
