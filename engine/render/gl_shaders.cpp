/*
 * Two vertex and fragment shader pairs kept as raw GLSL 3.30 text, one for surfaces and one for
 * the sky. Within a pair, what the vertex stage puts out must match what the fragment stage takes
 * in by name and type, or the program does not link. The surface pair lights in world space and
 * fogs by depth along the view axis, while the sky pair needs no vertex attributes and rebuilds a
 * view ray for each pixel.
 */
#include "engine/render/gl_shaders.h"

namespace engine::detail {

const char* const kSurfaceVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform mat3 uNormalMatrix;
uniform vec4 uMainTexST;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out float vViewDepth;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor;
    vViewDepth = -(uView * world).z;
    gl_Position = uViewProj * world;
}
)";

// uLightCount must not exceed 4, the array size. At half its range a point light keeps 1 / 7.25,
// about 0.14; the clamp starts pulling it to zero at 0.8 of the range. A spot edge of 0.8 reaches
// full strength at cosine 0.85. Linear fog from 10 to 50 leaves 0.75 of the surface colour at
// depth 20.
const char* const kSurfaceFragmentShader = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in float vViewDepth;

uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform int uLit;
uniform float uCutoff;
uniform vec3 uAmbient;
// Per light: position (w 1 point, 2 spot) or the direction toward it (w 0); colour times
// intensity with the range in w; the spot's direction with the cosine of its half angle in w.
uniform int uLightCount;
uniform vec4 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec4 uLightSpot[4];
// 0 none, 1 linear, 2 exponential, 3 exponential squared; params: density, start, end.
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;

out vec4 fragColor;

vec3 Lighting(vec3 normal) {
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPos[i].xyz;
        float attenuation = 1.0;
        if (uLightPos[i].w > 0.5) {
            vec3 offset = uLightPos[i].xyz - vWorldPosition;
            float dist = length(offset);
            toLight = offset / max(dist, 1e-4);
            float x = dist / max(uLightColor[i].w, 1e-4);
            // Bright near the light, reaching zero at its range.
            attenuation = clamp((1.0 - x) * 5.0, 0.0, 1.0) / (1.0 + 25.0 * x * x);
            if (uLightPos[i].w > 1.5) {
                float cosine = dot(-toLight, uLightSpot[i].xyz);
                float edge = uLightSpot[i].w;
                attenuation *= smoothstep(edge, mix(edge, 1.0, 0.25), cosine);
            }
        }
        light += uLightColor[i].rgb * max(dot(normal, toLight), 0.0) * attenuation;
    }
    return light;
}

float FogFactor(float depth) {
    if (uFogMode == 1) {
        return (uFogParams.z - depth) / (uFogParams.z - uFogParams.y);
    }
    float d = uFogParams.x * depth;
    return uFogMode == 2 ? exp(-d) : exp(-d * d);
}

void main() {
    vec4 albedo = texture(uMainTex, vUV) * vColor * uColor;
    if (albedo.a < uCutoff) {
        discard;
    }
    vec3 rgb = albedo.rgb;
    if (uLit != 0) {
        rgb *= Lighting(normalize(vNormal));
    }
    if (uFogMode != 0) {
        rgb = mix(uFogColor, rgb, clamp(FogFactor(vViewDepth), 0.0, 1.0));
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), so the draw must use exactly
// three vertices.
const char* const kSkyVertexShader = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0); // on the far plane
}
)";

// Subtracting the unprojected near point from the far one gives the ray under perspective and
// orthographic projection alike. Below the horizon up is negated because pow is undefined for a
// negative base.
const char* const kSkyFragmentShader = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float up = direction.y;
    vec3 rgb = up >= 0.0 ? mix(uHorizon, uSky, pow(up, 0.5))
                         : mix(uHorizon, uGround, pow(-up, 0.3));
    fragColor = vec4(rgb, 1.0);
}
)";

} // namespace engine::detail
