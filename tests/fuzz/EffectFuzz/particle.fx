// Particles: camera-facing quads moving from the system's position.
// Vertex: position (offset from the system, corner in w), normal (velocity, start
// time in w), texture coordinate, colour.

uniform mat4 matViewProj;
uniform mat4 matCameraBillboard;
uniform vec4 vecLightAndFog[3];
uniform vec4 vecWorld;
uniform vec4 fColor;
uniform vec4 vecInstanceDeviation;
uniform float fElapsedTime;
uniform sampler2D texBase : register(s0);

vertex ParticleVS {
    in vec4 inPosition;
    in vec4 inNormal;
    in vec2 inTexCoord;
    in vec4 inColor;
    out vec2 uv;
    out vec4 color;
    out float depth;
    void main() {
        float t = max(fElapsedTime - inNormal.w, 0.0);
        vec3 centre = vecWorld.xyz + inPosition.xyz + (inNormal.xyz + vecInstanceDeviation.xyz) * t;
        vec2 corner = (inTexCoord - 0.5) * 2.0 * max(inPosition.w, 0.01);
        vec3 side = mat3(matCameraBillboard)[0];
        vec3 up = mat3(matCameraBillboard)[1];
        vec4 p = vec4(centre + side * corner.x - up * corner.y, 1.0);
        uv = inTexCoord;
        color = inColor * fColor;
        gl_Position = matViewProj * p;
        depth = gl_Position.w;
    }
}

fragment ParticlePS {
    in vec2 uv;
    in vec4 color;
    in float depth;
    void main() {
        vec4 c = texture(texBase, uv) * color;
        if (vecLightAndFog[1].y != 0.0) {
            float k = clamp((depth / vecLightAndFog[1].x - vecLightAndFog[1].z) * vecLightAndFog[1].y, 0.0, 1.0);
            c.rgb = mix(c.rgb, vecLightAndFog[2].rgb, k);
        }
        FragColor = c;
    }
}

technique Default { pass P0 { VertexShader = ParticleVS; PixelShader = ParticlePS; AlphaBlendEnable = true;
                              SrcBlend = SrcAlpha; DestBlend = One; ZWriteEnable = false; } }
