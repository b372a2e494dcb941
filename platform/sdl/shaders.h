#pragma once
// GLSL 3.30 core sources of the renderer's programs.

namespace platform::shaders {

// Shared by the lit, sky and text programs: the camera colour-grading switch.
#define KORVANTA_GRADE_GLSL                                                  \
  "uniform int uGrade;\n"                                                    \
  "vec3 grade(vec3 c) {\n"                                                   \
  "  if (uGrade == 0) return c;\n"                                           \
  "  float l = dot(c, vec3(0.299, 0.587, 0.114));\n"                         \
  "  c = mix(vec3(l), c, 1.25);\n"                                           \
  "  c = (c - 0.5) * 1.12 + 0.5;\n"                                          \
  "  return clamp(c * vec3(1.05, 1.0, 0.94), 0.0, 1.0);\n"                   \
  "}\n"

#define KORVANTA_FOG_GLSL                                                    \
  "uniform int uFogMode;\n" /* 0 off, 1 linear, 2 exp, 3 exp squared */     \
  "uniform vec3 uFogParams;\n" /* start, end, density */                     \
  "uniform vec3 uFogColor;\n"                                                \
  "float fogVisibility(float d) {\n"                                         \
  "  if (uFogMode == 1) {\n"                                                 \
  "    float span = uFogParams.y - uFogParams.x;\n"                          \
  "    if (span <= 0.0) return d < uFogParams.y ? 1.0 : 0.0;\n"              \
  "    return clamp((uFogParams.y - d) / span, 0.0, 1.0);\n"                 \
  "  }\n"                                                                    \
  "  if (uFogMode == 2) return clamp(exp(-uFogParams.z * d), 0.0, 1.0);\n"   \
  "  if (uFogMode == 3) { float k = uFogParams.z * d; return clamp(exp(-k * k), 0.0, 1.0); }\n" \
  "  return 1.0;\n"                                                          \
  "}\n"

inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uShadowMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadow;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vColor = aColor;
  vUv = aUv;
  vShadow = uShadowMat * w;
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = "#version 330 core\n" KORVANTA_GRADE_GLSL KORVANTA_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;
uniform vec4 uMainColor;
uniform vec3 uEmission;
uniform int uLit;        // 0: colour as it is (lamps, signs, text)
uniform int uTexMode;    // 0 none, 1 rgba, 2 alpha only (text)
uniform sampler2D uTex;
uniform vec3 uSunDir;    // the way the sunlight travels
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec3 uCameraPos;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColor;

float sunShadow() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float s = 0.0;
  for (int y = -1; y <= 1; y += 2)
    for (int x = -1; x <= 1; x += 2)
      s += texture(uShadowMap, vec3(p.xy + vec2(x, y) * 0.5 * uShadowTexel, p.z - 0.0015));
  return s * 0.25;
}

void main() {
  vec4 base = uMainColor * vColor;
  if (uTexMode == 1) base *= texture(uTex, vUv);
  if (uTexMode == 2) base.a *= texture(uTex, vUv).a;
  if (base.a <= 0.004) discard;
  vec3 c = base.rgb;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 amb = n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
    float ndl = max(dot(n, -uSunDir), 0.0);
    c = base.rgb * (amb + uSunColor * ndl * sunShadow());
  }
  c += uEmission;
  c = mix(uFogColor, c, fogVisibility(length(vWorld - uCameraPos)));
  fragColor = vec4(grade(c), base.a);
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

// A triangle over the whole viewport; each pixel looks up its view ray.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = "#version 330 core\n" KORVANTA_GRADE_GLSL R"(
in vec2 vNdc;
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
uniform float uSunSize;    // radians; 0 = no disc
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  float thick = max(uThickness, 0.05);
  float band = 0.18 * thick;
  vec3 c;
  if (dir.y >= 0.0) {
    float t = clamp(dir.y / band, 0.0, 1.0);
    c = mix(uHorizon, uTop, pow(t, 0.7));
  } else {
    c = mix(uHorizon, uGround, clamp(-dir.y * 8.0, 0.0, 1.0));
  }
  c *= 1.0 / (1.0 + 0.12 * max(thick - 1.0, 0.0));
  if (uSunSize > 0.0) {
    float s = dot(dir, uToSun);
    float disc = smoothstep(cos(uSunSize), cos(uSunSize * 0.7), s);
    float glow = pow(max(s, 0.0), 24.0 / thick) * 0.35;
    c += uSunColor * (disc + glow);
  }
  c = mix(c, uFogColor, clamp(uBlend, 0.0, 1.0));
  fragColor = vec4(grade(c), 1.0);
}
)";

// Screen-space UI: positions in device pixels (origin bottom-left).
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;      // 0..1 across the element's rect
uniform vec4 uColor;
uniform int uTexMode;   // 0 none, 1 rgba, 2 alpha only (text)
uniform sampler2D uTex;
uniform int uShape;     // 0 rect, 1 disc, 2 ring, 3 rounded rect
uniform vec2 uSizePx;   // the rect in pixels, for smooth edges
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uTexMode == 1) c *= texture(uTex, vUv);
  if (uTexMode == 2) c.a *= texture(uTex, vUv).a;
  float aa = 1.5 / max(min(uSizePx.x, uSizePx.y), 1.0);
  if (uShape == 1 || uShape == 2) {
    float d = length(vLocal * 2.0 - 1.0);
    float a = 1.0 - smoothstep(1.0 - 2.0 * aa, 1.0, d);
    if (uShape == 2) a *= smoothstep(0.68 - 2.0 * aa, 0.68, d);
    c.a *= a;
  } else if (uShape == 3) {
    vec2 px = vLocal * uSizePx;
    float r = min(min(uSizePx.x, uSizePx.y) * 0.25, 16.0);
    vec2 q = abs(px - uSizePx * 0.5) - (uSizePx * 0.5 - vec2(r));
    float d = length(max(q, 0.0)) - r;
    c.a *= 1.0 - smoothstep(-1.0, 0.5, d);
  }
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

#undef KORVANTA_GRADE_GLSL
#undef KORVANTA_FOG_GLSL

}  // namespace platform::shaders
