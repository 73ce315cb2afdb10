// Particles: camera-facing squares flying out from the system's position.
// Vertex: corner offset x, y, growth and the vertex's number (position); the
// particle's velocity (normal); its lifespan (texture coordinate x); its colour.
// A particle moves along its velocity, scaled by the system's deviation, grows
// by its growth per second, fades out over its life and is gone after it.
// The sprite frame's corners come from fVertexData by the vertex's corner.

uniform mat4 matViewProj;
uniform mat4 matCameraBillboard;
uniform vec4 vecLightAndFog[3];
uniform vec4 vecWorld;
uniform vec4 fColor;
uniform vec4 vecInstanceDeviation;
uniform float fElapsedTime;
uniform vec4 fVertexData[6];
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
        float life = max(inTexCoord.x, 0.001);
        float t = fElapsedTime;
        int corner = int(mod(inPosition.w + 0.5, 6.0));
        uv = fVertexData[corner].zw;
        vec3 spread = vec3(0.5) + vecInstanceDeviation.xyz;
        vec3 centre = vecWorld.xyz + inNormal.xyz * spread * t;
        vec2 offset = inPosition.xy * (1.0 + inPosition.z * t);
        vec3 side = mat3(matCameraBillboard)[0];
        vec3 up = mat3(matCameraBillboard)[1];
        vec4 p = vec4(centre + side * offset.x - up * offset.y, 1.0);
        float age = t / life;
        float alive = age < 1.0 ? 1.0 : 0.0;
        color = inColor * fColor;
        color.a *= clamp(1.0 - age, 0.0, 1.0) * min(age * 8.0 + 0.25, 1.0);
        gl_Position = alive > 0.0 ? matViewProj * p : vec4(0.0, 0.0, -2.0, 1.0);
        depth = gl_Position.w;
    }
}

fragment ParticlePS {
    in vec2 uv;
    in vec4 color;
    in float depth;
    void main() {
        vec4 c = texture(texBase, uv) * color;
        if (c.a <= 0.0) discard;
        if (vecLightAndFog[1].y != 0.0) {
            float k = clamp((depth / vecLightAndFog[1].x - vecLightAndFog[1].z) * vecLightAndFog[1].y, 0.0, 1.0);
            c.rgb = mix(c.rgb, vecLightAndFog[2].rgb, k);
        }
        FragColor = c;
    }
}

technique Default { pass P0 { VertexShader = ParticleVS; PixelShader = ParticlePS; AlphaBlendEnable = true;
                              SrcBlend = SrcAlpha; DestBlend = One; ZWriteEnable = false; CullMode = None; } }
