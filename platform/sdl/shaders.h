#pragma once
// GLSL 3.30 core sources of the renderer's programs.

namespace platform::shaders {

// Shared by the lit, sky and text programs: the camera's colour grading, called only by
// their GRADE variants (no switch per pixel).
#define KORVANTA_GRADE_GLSL                                \
  "vec3 grade(vec3 c) {\n"                                 \
  "  float l = dot(c, vec3(0.299, 0.587, 0.114));\n"       \
  "  c = mix(vec3(l), c, 1.25);\n"                         \
  "  c = (c - 0.5) * 1.12 + 0.5;\n"                        \
  "  return clamp(c * vec3(1.05, 1.0, 0.94), 0.0, 1.0);\n" \
  "}\n"

// The lit program comes in variants, picked per draw by #defines put before the
// source (TEX, TEXT, SHADOW, FOG with FOG_MODE 1 linear / 2 exp / 3 exp squared, GRADE,
// TWO_SIDED, WINDOWS), so each pixel only pays for what its draw uses: llvmpipe's cost is in
// the fragment shader and its varyings, and it runs every side of a branch for every pixel.
// Lighting is worked out per vertex (the meshes are low-poly, mostly flat-shaded, so a face
// looks the same); only the shadow and the fog are per pixel. No discard anywhere: it would
// turn off the early depth test that keeps overdraw cheap.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uLit;        // 0: colour as it is (lamps, signs, text)
uniform vec3 uSunDir;    // the way the sunlight travels
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
#ifdef FOG
// Linear: visibility = depth along the view * x + y, clamped per pixel (affine in the
// depth, so worked out per vertex it interpolates exactly); exp modes: the density in x.
uniform vec2 uFog;
out float vFog;
#endif
out vec4 vColor;         // vertex colour, lit (SHADOW: by the ambient light alone)
#ifdef SHADOW
uniform mat4 uShadowMat; // orthographic, onto the map's 0..1 texture and depth range
out vec3 vShadow;
out vec3 vSun;           // what the sun adds where it is not shadowed
#endif
#ifdef TWO_SIDED
out vec4 vColorBack;
#ifdef SHADOW
out vec3 vSunBack;
#endif
#endif
#if defined(TEX) || defined(TEXT)
out vec2 vUv;
#endif
vec3 ambient(vec3 n) { return n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y); }
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
#ifdef FOG
  float depth = dot(w.xyz - uCameraPos, uCameraForward);
#if FOG_MODE == 1
  vFog = depth * uFog.x + uFog.y;
#else
  vFog = depth * uFog.x;
#endif
#endif
  vec3 n = normalize(uNormalMat * aNormal);
  float ndl = dot(n, -uSunDir);
  vec3 amb = uLit != 0 ? ambient(n) : vec3(1.0);
  vec3 sun = uLit != 0 ? uSunColor * max(ndl, 0.0) : vec3(0.0);
#ifdef SHADOW
  vColor = vec4(aColor.rgb * amb, aColor.a);
  vSun = aColor.rgb * sun;
  vShadow = (uShadowMat * w).xyz;
#else
  vColor = vec4(aColor.rgb * (amb + sun), aColor.a);
#endif
#ifdef TWO_SIDED
  vec3 ambB = uLit != 0 ? ambient(-n) : vec3(1.0);
  vec3 sunB = uLit != 0 ? uSunColor * max(-ndl, 0.0) : vec3(0.0);
#ifdef SHADOW
  vColorBack = vec4(aColor.rgb * ambB, aColor.a);
  vSunBack = aColor.rgb * sunB;
#else
  vColorBack = vec4(aColor.rgb * (ambB + sunB), aColor.a);
#endif
#endif
#if defined(TEX) || defined(TEXT)
  vUv = aUv;
#endif
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = KORVANTA_GRADE_GLSL R"(
#ifdef FOG
in float vFog;
uniform vec3 uFogColor;
#endif
in vec4 vColor;
#ifdef SHADOW
in vec3 vShadow;
in vec3 vSun;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef TWO_SIDED
in vec4 vColorBack;
#ifdef SHADOW
in vec3 vSunBack;
#endif
#endif
#if defined(TEX) || defined(TEXT)
in vec2 vUv;
uniform sampler2D uTex;
#endif
uniform vec4 uMainColor;
uniform vec3 uEmission;
#ifdef WINDOWS
// The facade texture's alpha is each room's turn to light; the rooms whose turn is below
// the level glow in their own light, whatever the sun does to the walls.
uniform float uWindowLevel;
uniform vec3 uWindowColor;
#endif
out vec4 fragColor;

void main() {
#ifdef TWO_SIDED
  bool front = gl_FrontFacing;
#else
  bool front = true;
#endif
  vec4 col = vColor;
#ifdef TWO_SIDED
  if (!front) col = vColorBack;
#endif
#ifdef SHADOW
  vec3 sun = vSun;
#ifdef TWO_SIDED
  if (!front) sun = vSunBack;
#endif
  // Linear filtering: 2x2 comparisons. Outside the map its border (depth 1) lights it,
  // and the depth is held inside the map's range, so no branch is needed.
  float lit = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0) - 0.0015));
  col.rgb += sun * lit;
#endif
  vec4 base = uMainColor * col;
#if defined(TEX) && defined(WINDOWS)
  vec4 texel = texture(uTex, vUv);
  base.rgb *= texel.rgb;
#elif defined(TEX)
  base *= texture(uTex, vUv);
#endif
#ifdef TEXT
  base.a *= texture(uTex, vUv).a;
#endif
  vec3 c = base.rgb + uEmission;
#if defined(TEX) && defined(WINDOWS)
  float on = clamp((uWindowLevel - texel.a) * 80.0, 0.0, 1.0);
  float blind = clamp((texel.r - texel.b) * 12.0, 0.0, 1.0);  // a drawn blind: a cooler white
  vec3 room = mix(uWindowColor, vec3(dot(uWindowColor, vec3(0.3333))) * vec3(0.86, 0.94, 1.06), blind);
  c = mix(c, room * (0.8 + 0.4 * texel.g), on);
#endif
#ifdef FOG
#if FOG_MODE == 1
  float seen = clamp(vFog, 0.0, 1.0);
#elif FOG_MODE == 2
  float seen = clamp(exp(-vFog), 0.0, 1.0);
#else
  float seen = clamp(exp(-vFog * vFog), 0.0, 1.0);
#endif
  c = mix(uFogColor, c, seen);
#endif
#ifdef GRADE
  c = grade(c);
#endif
  fragColor = vec4(c, base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: a coarse grid over the viewport whose vertices work out the gradient (it
// changes slowly across the screen), and the sun's disc as a small quad of its own. A
// gradient worked out per pixel over the whole screen costs llvmpipe more than the
// scene.
// The sky program comes with and without its cloud layer and colour grading (#define
// CLOUDS, GRADE put before the source, with the #version line).
inline constexpr const char* kSkyVertex = KORVANTA_GRADE_GLSL R"(
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform float uBlend;      // 0 clear .. 1 fogged over
uniform float uThickness;  // atmosphere: thicker = a higher, hazier horizon band
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec3 vColor;
#ifdef CLOUDS
uniform float uCloudFade;     // 0 .. 1: how much of the layer the fog hides
out vec3 vDir;
out float vCloudAlpha;
#endif
void main() {
  vec4 far = uInvViewProj * vec4(aNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  float thick = max(uThickness, 0.05);
  float band = 0.18 * thick;
  vec3 c;
  if (dir.y >= 0.0)
    c = mix(uHorizon, uTop, pow(clamp(dir.y / band, 0.0, 1.0), 0.7));
  else
    c = mix(uHorizon, uGround, clamp(-dir.y * 8.0, 0.0, 1.0));
  c *= 1.0 / (1.0 + 0.12 * max(thick - 1.0, 0.0));
  c += uSunColor * pow(max(dot(dir, uToSun), 0.0), 24.0 / thick) * 0.35;  // the glow around the sun
  vColor = mix(c, uFogColor, clamp(uBlend, 0.0, 1.0));
#ifdef CLOUDS
  vDir = dir;
  // Toward the horizon the layer thins into the haze: slowly across the screen, so the
  // grid's vertices work it out.
  vCloudAlpha = smoothstep(0.02, 0.25, dir.y) * (1.0 - uCloudFade);
#elif defined(GRADE)
  vColor = grade(vColor);  // without clouds the sky's colour is all per vertex
#endif
  gl_Position = vec4(aNdc, 1.0, 1.0);  // on the far plane: only where nothing else was drawn
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
#ifdef CLOUDS
in vec3 vDir;
in float vCloudAlpha;
uniform sampler2D uClouds;
uniform vec2 uCloudDrift;  // texture offset: the layer drifts with time
uniform vec3 uCloudLight;  // sunlit colour of the clouds
uniform vec3 uCloudShade;  // their undersides
#endif
)" KORVANTA_GRADE_GLSL R"(
void main() {
  vec3 c = vColor;
#ifdef CLOUDS
  // A flat layer high above: where the view ray meets it gives the texture point. Below
  // the horizon the alpha is nought, so no branch is needed (software GL would run both
  // sides of one for every pixel).
  vec2 uv = vDir.xz / max(vDir.y, 0.02) * 0.35 + uCloudDrift;
  vec4 k = texture(uClouds, uv);
  c = mix(c, mix(uCloudShade, uCloudLight, k.r), k.a * vCloudAlpha);
#endif
#if defined(GRADE) && defined(CLOUDS)
  c = grade(c);
#endif
  fragColor = vec4(c, 1.0);
}
)";

// The sun's disc, added onto the sky where it shows.
inline constexpr const char* kSunVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;   // -1..1
uniform vec2 uCenter;                   // normalised device coordinates
uniform vec2 uRadius;
out vec2 vLocal;
void main() {
  vLocal = aCorner;
  gl_Position = vec4(uCenter + aCorner * uRadius, 1.0, 1.0);
}
)";

inline constexpr const char* kSunFragment = R"(#version 330 core
in vec2 vLocal;
uniform vec3 uDiscColor;
out vec4 fragColor;
void main() { fragColor = vec4(uDiscColor * (1.0 - smoothstep(0.7, 1.0, length(vLocal))), 1.0); }
)";

#undef KORVANTA_GRADE_GLSL

}  // namespace platform::shaders
