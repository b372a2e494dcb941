#pragma once
// Small procedural meshes for low-poly scenes: boxes for buildings and barriers, quads
// for signs, cylinders for poles and trunks, ribbons for roads and kerbs along a
// polyline. Every builder fills positions, normals, colours, uvs and front-facing
// (clockwise) triangles.
#include <memory>
#include <vector>

#include "engine/render/mesh.h"

namespace engine::meshes {

// Axis-aligned box of the given full size around center; flat faces, uvs 0..1 per face.
Mesh box(vec3 size = vec3(1.f), vec4 color = vec4(1.f), vec3 center = vec3(0.f));

// Rectangle in the XY plane centred on the origin, facing -Z (toward a camera that looks
// along +Z at it); uv (0,0) at the bottom left as seen from the front.
Mesh quad(vec2 size = vec2(1.f), vec4 color = vec4(1.f));

// Upright cylinder (axis +Y) centred on the origin. smooth: shared side normals;
// otherwise each side is a flat facet (the low-poly look).
struct CylinderStyle {
  int segments = 12;  // at least 3
  bool smooth = true;
  bool caps = true;
};
Mesh cylinder(float radius, float height, vec4 color = vec4(1.f), const CylinderStyle& style = {});

// Ring in the XZ plane around the origin (axis +Y): `radius` from the centre to the middle
// of the tube, `tube` the tube's radius. Smooth normals. For steering wheels and tyres.
Mesh torus(float radius, float tube, vec4 color = vec4(1.f), int segments = 24, int sides = 8);

// Strip along a polyline: each point is widened to its left by leftWidth and to its right
// by rightWidth (left/right as seen moving along the line with `up` above). Corners are
// mitred so the width stays even (up to maxMiter times the width on sharp turns). u runs
// 0 at the left edge to 1 at the right, v is the distance travelled times uvPerMeter.
struct RibbonStyle {
  vec3 up = kWorldUp;
  float uvPerMeter = 1.f;
  float maxMiter = 2.f;
  bool closed = false;  // join the last point back to the first (a circuit)
};
Mesh ribbon(const std::vector<vec3>& path, float leftWidth, float rightWidth, vec4 color = vec4(1.f),
            const RibbonStyle& style = {});

// Renderers hold meshes as shared constant data.
inline std::shared_ptr<const Mesh> share(Mesh m) { return std::make_shared<const Mesh>(std::move(m)); }

}  // namespace engine::meshes
