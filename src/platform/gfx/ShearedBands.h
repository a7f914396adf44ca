// A batch's wave tiles band by band: the tiles of one row of a picture side
// by side, sheared alike, drawn one screen line at a time across all of
// them rather than tile by tile and row by row.
#pragma once

#include "platform/gfx/FrameReuse.h"
#include "platform/gfx/Raster.h"
#include "platform/gfx/Surfaces.h"

namespace gfx {

// From quads[first] on (before end), the quads that make one band: the
// same rows, blend, colour and depth, each a sheared tile as
// TryDrawShearedQuad draws it, each the first moved sideways by whole
// pixels. They are drawn with the bytes, depths and blocks their draws one
// by one leave, and their number returned; 0 when fewer than two make a
// band, nothing drawn. Quads whose rows the clip leaves out entirely are
// passed over as a band of their own. rs: the command's state, its blend
// still to be taken from the quads; targets: c's.
int DrawShearedBand(const Command& c, const RasterState& rs, const RasterTargets& targets,
                    const BatchTexture* textures, const BatchQuad* quads, int first, int end,
                    const DeviceHooks* hooks);

}  // namespace gfx
