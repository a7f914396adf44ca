// Quad batches on the software device: what a batch records (its textures
// ahead of its quads) and drawing one quad by quad, each as the device's
// DrawTL draws a four-vertex strip.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/FrameReuse.h"
#include "platform/gfx/Surfaces.h"
#include "platform/gfx/VertexPipeline.h"

namespace gfx {

// The largest batch one call takes.
constexpr int kMaxBatchQuads = 1 << 18;

// Checks the batch and puts its textures as recorded into *header; *last:
// the last quad that is drawn, -1 for none. The link's mutex is held.
Result ReadBatch(const QuadBatch& batch, const DeviceLink* link, uint64_t paletteVersion,
                 std::vector<BatchTexture>* header, int* last);

// Draws c's quads into c's target and depth (c.key.rs with each quad's
// blend, clipped by its scissor). textures: c.key.batchTextures entries.
void DrawBatchQuads(const Command& c, const BatchTexture* textures, const BatchQuad* quads,
                    const DeviceHooks* hooks, Geometry* geometry);

// Marks the batch's textures as used by the recorder's generation g; true
// when one of them is paletted.
bool StampBatchTextures(const BatchTexture* textures, uint32_t count, uint64_t g);

}  // namespace gfx
