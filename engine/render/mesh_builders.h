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

// Upright cone (axis +Y), base centred on the origin, apex at y = height; flat facets.
// For pines and traffic cones.
Mesh cone(float radius, float height, vec4 color = vec4(1.f), int segments = 7, bool base = true);

// A lumpy low-poly ball (an icosahedron whose corners are pushed in or out by up to
// `jitter` of the radius, seeded), squashed by `scale` per axis; flat faces. Tree crowns,
// bushes and rocks.
Mesh blob(float radius, vec4 color = vec4(1.f), unsigned seed = 1, float jitter = 0.2f, vec3 scale = vec3(1.f));

// A side profile extruded across X: `profile` is a convex outline in the YZ plane (x = z,
// y = y of each point, either winding), `width` the full width at its lowest point and
// `topWidth` at its highest (a car's glasshouse leans in), and `bevel` the size of the
// chamfer round both side faces (0: sharp). Flat faces.
Mesh extrudeProfile(const std::vector<vec2>& profile, float width, float topWidth, float bevel, vec4 color = vec4(1.f));

// A flat rectangular prism roof: a ridge along Z over a w x d footprint, h tall, base at y 0.
Mesh gableRoof(float width, float depth, float height, vec4 color = vec4(1.f));

// Renderers hold meshes as shared constant data. The arrays are trimmed to their size
// first: merged scenery grows by appending, and what the growth left spare would stay
// allocated for as long as the mesh lives.
std::shared_ptr<const Mesh> share(Mesh m);

}  // namespace engine::meshes
