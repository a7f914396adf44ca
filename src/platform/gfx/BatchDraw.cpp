#include "platform/gfx/BatchDraw.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/gfx/Formats.h"
#include "platform/gfx/ShearedBands.h"

namespace gfx {

uint64_t NewBatchStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

void DrawQuad(const RasterState& rs, const RasterTargets& targets, const SampleSource* tex,
              const SampleSource& sample, const VertexTL* v, const QuadBox& box,
              Geometry* geometry) {
  if (TryDrawSpriteTL(rs, targets, tex, v)) return;
  // The blocks of a pending clear under the quad's box, the only pixels it
  // may read or write: filling the whole target for one quad at a
  // picture's edge would cost a clear of the screen.
  const int x0 = std::max(box.x0, rs.clipX0), y0 = std::max(box.y0, rs.clipY0);
  const int x1 = std::min(box.x1, rs.clipX1) - 1, y1 = std::min(box.y1, rs.clipY1) - 1;
  if (x0 > x1 || y0 > y1) return;
  ResolvePendingColor(targets.color, x0, y0, x1, y1);
  ScreenVertex quad[4];
  if (SpriteQuadTL(v, sample.width, sample.height, quad)) {
    DrawStripQuad(rs, targets, tex, quad);
    return;
  }
  BuildGeometryTL(Primitive::TriangleStrip, 2, v, sample.width, sample.height, geometry);
  const std::vector<ScreenVertex>& g = geometry->vertices;
  if (geometry->quad) {
    DrawStripQuad(rs, targets, tex, g.data());
  } else {
    for (size_t k = 0; k + 2 < g.size(); k += 3)
      DrawTriangle(rs, targets, tex, g[k], g[k + 1], g[k + 2]);
  }
}

}  // namespace

Result ReadBatch(const QuadBatch& batch, const DeviceLink* link, uint64_t paletteVersion,
                 std::vector<BatchTexture>* header, int* last) {
  *last = -1;
  header->clear();
  if (batch.quadCount < 0 || batch.quadCount > kMaxBatchQuads || batch.textureCount < 0 ||
      batch.textureCount > kMaxBatchQuads)
    return Err_InvalidCall;
  if ((batch.quadCount > 0 && !batch.quads) || (batch.textureCount > 0 && !batch.textures))
    return E_Pointer;
  for (int i = 0; i < batch.textureCount; ++i) {
    SurfaceImpl* s = nullptr;
    if (Texture* t = batch.textures[i]) {
      auto* impl = dynamic_cast<TextureImpl*>(t);
      if (!impl || impl->Level()->Link() != link) return Err_InvalidCall;
      s = impl->Level();
    }
    const uint64_t palette = s && IsPaletted(s->GetFormat()) ? paletteVersion : 0;
    header->push_back({s, s ? s->Id() : 0, s ? s->Version() : 0, palette});
  }
  const uint32_t textures = static_cast<uint32_t>(batch.textureCount);
  for (int i = batch.quadCount - 1; i >= 0 && *last < 0; --i)
    if (batch.quads[i].texture < textures) *last = i;
  return Ok;
}

void DrawBatchQuads(const Command& c, const BatchTexture* textures, const BatchQuad* quads,
                    const DeviceHooks* hooks, Geometry* geometry) {
  RasterTargets targets{c.target->AsColorTarget(), nullptr};
  DepthTarget depth = c.depth ? c.depth->AsDepthTarget() : DepthTarget{};
  if (c.depth) targets.depth = &depth;
  RasterState rs = c.key.rs;
  // Quads of one texture come in runs (a tiled picture's rows): the source
  // is taken again only where the texture changes.
  uint32_t current = UINT32_MAX;
  SampleSource sample;
  const SampleSource* tex = nullptr;
  int begin = 0, count = c.key.primitiveCount;
  if (c.boxes && c.spans && c.spanCount > 0) {
    // Only the quads of the bands the clip reaches can meet it.
    if (rs.clipY1 <= rs.clipY0) return;
    const int32_t last = QuadBand(rs.clipY1 - 1, c.spanCount);
    begin = count;
    int end = 0;
    for (int32_t k = QuadBand(rs.clipY0, c.spanCount); k <= last; ++k) {
      const QuadSpan& s = c.spans[k];
      if (s.end == 0) continue;
      begin = std::min(begin, static_cast<int>(s.first));
      end = std::max(end, static_cast<int>(s.end));
    }
    count = std::min(count, end);
  }
  for (int i = begin; i < count; ++i) {
    const BatchQuad& q = quads[i];
    if (q.texture >= c.key.batchTextures) continue;
    // Drawn in part, a frame clips its batches to a few blocks.
    const QuadBox box = c.boxes ? c.boxes[i] : BoxOf(q);
    if (!box.Meets(rs)) continue;
    // A row of wave tiles drawn line by line across the row.
    if (const int band = DrawShearedBand(c, rs, targets, textures, quads, i, count, hooks)) {
      i += band - 1;
      continue;
    }
    // A texture that is also the target changes with every quad.
    if (q.texture != current || textures[current].surface == c.target) {
      current = q.texture;
      SurfaceImpl* s = textures[current].surface;
      sample = s ? s->AsSampleSource(hooks) : SampleSource{};
      tex = s ? &sample : nullptr;
    }
    rs.srcBlend = q.src;
    rs.dstBlend = q.dst;
    DrawQuad(rs, targets, tex, sample, q.v, box, geometry);
    c.target->ContentsDrawn();
    if (c.depth && rs.depthTest && rs.depthWrite) c.depth->ContentsDrawn();
  }
}

bool StampBatchTextures(const BatchTexture* textures, uint32_t count, uint64_t g) {
  bool paletted = false;
  for (uint32_t i = 0; i < count; ++i) {
    SurfaceImpl* s = textures[i].surface;
    if (!s) continue;
    s->pendingStamp = g;
    if (IsPaletted(s->GetFormat())) paletted = true;
  }
  return paletted;
}

}  // namespace gfx
