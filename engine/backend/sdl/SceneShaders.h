#pragma once
// GLSL sources of the scene renderer (without the #version line, which GlProgram adds). The
// mesh program is compiled twice: as is for static meshes, with SKINNED defined for GPU skinning.
namespace engine {

class SceneShaders {
public:
    static constexpr int kMaxBones = 64;

    static constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aBoneIndices;
layout(location = 4) in vec4 aBoneWeights;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#ifdef SKINNED
uniform mat4 uBones[64];
#endif
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 position = vec4(aPosition, 1.0);
    vec3 normal = aNormal;
#ifdef SKINNED
    mat4 skin = uBones[int(aBoneIndices.x)] * aBoneWeights.x + uBones[int(aBoneIndices.y)] * aBoneWeights.y +
                uBones[int(aBoneIndices.z)] * aBoneWeights.z + uBones[int(aBoneIndices.w)] * aBoneWeights.w;
    position = skin * position;
    normal = mat3(skin) * normal;
#endif
    vNormal = uNormalMatrix * normal;
    vUv = aUv;
    gl_Position = uViewProjection * (uModel * position);
}
)";

    // Half-Lambert style wrap lighting: the light's term never drops to a hard black edge, which
    // suits the soft cartoon look; the ambient blends from a ground to a sky colour by the normal.
    static constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uUnlit;
void main() {
    vec4 base = texture(uMainTexture, vUv) * uColor;
    float len = length(vNormal);
    vec3 n = len > 1e-5 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    float wrap = dot(n, uLightDirection) * 0.5 + 0.5;
    wrap *= wrap;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uLightColor * wrap);
    fragColor = vec4(mix(lit, base.rgb, uUnlit), base.a);
}
)";

    static constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out vec2 vLocal;
void main() {
    vLocal = aPosition.xz;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

    static constexpr const char* kBlobFragment = R"(
in vec2 vLocal;
out vec4 fragColor;
uniform float uStrength;
void main() {
    float d = length(vLocal);
    float a = (1.0 - smoothstep(0.15, 1.0, d)) * uStrength;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";
};

}  // namespace engine
