// Receives the per-camera constants; draws plain textured meshes.

uniform mat4 matViewProj;
uniform mat4 matTransform[3];
uniform vec4 vecLightAndFog[3];
uniform vec4 vecEyePointAndSpecularPower;
uniform vec4 vecLightPosition[20];
uniform vec4 vecLightColor[20];
uniform float fLightRange[20];
uniform bool bShadowMapping;
uniform vec4 vecShadowCenter;
uniform float fShadowMapFarClip;
uniform float fShadowMapFrustumRadius;
uniform float fShadowMapRimRadius;
uniform float fShadowMapDepthBias;
uniform float fTextelDistance;
uniform mat4 matLightViewProj;
uniform int nShaderMode;
uniform sampler2D texBase : register(s0);

vertex MeshVS {
    in vec4 inPosition;
    in vec3 inNormal;
    in vec2 inTexCoord;
    out vec2 uv;
    out float light;
    void main() {
        uv = inTexCoord;
        light = 0.4 + 0.6 * max(dot(normalize(mat3(matTransform[0]) * inNormal), -vecLightAndFog[0].xyz), 0.0);
        gl_Position = matTransform[2] * vec4(inPosition.xyz, 1.0);
    }
}

fragment MeshPS {
    in vec2 uv;
    in float light;
    void main() {
        vec4 c = texture(texBase, uv);
        FragColor = vec4(c.rgb * light, c.a);
    }
}

technique Default { pass P0 { VertexShader = MeshVS; PixelShader = MeshPS; } }
