// Lit drawing in the scene: meshes, sky dome, decals, splines, terrain.
// matTransform holds world, world x view and world x view x projection; a matrix
// M applied as M * v is the row-vector product v * M.

uniform mat4 matTransform[3];
uniform mat4 matViewProj;
uniform mat4 matCameraBillboard;
uniform mat4 matLightViewProj;
uniform mat4 matLightWorldViewProj;
// Ambient (rgb), diffuse (rgb, alpha), diffuse colour, emissive colour.
uniform vec4 vecMaterials[4];
// Light direction; (far, 1 / (1 - f), f, 0) of the fog; fog colour.
uniform vec4 vecLightAndFog[3];
uniform vec4 vecLightPosition[20];
uniform vec4 vecLightColor[20];
uniform float fLightRange[20];
uniform int nLightIndices[5];
uniform int nLights;
uniform int nShaderMode;
uniform vec4 vecEyePointAndSpecularPower;
uniform bool bShadowMapping;
uniform vec4 vecShadowCenter;
uniform float fShadowMapFarClip;
uniform float fShadowMapFrustumRadius;
uniform float fShadowMapRimRadius;
uniform float fShadowMapDepthBias;
uniform float fTextelDistance;
uniform vec4 fColor;
uniform vec4 fHighlightPoints[81];
// A sprite's frame rectangle: (0, 0, left, top), (0, 0, right, top), (0, 0, right,
// bottom), (0, 0, left, bottom).
uniform vec4 fVertexData[4];
uniform sampler2D texBase : register(s0);
uniform sampler2D texSecond : register(s1);
// The terrain's maps after the control map (stage 0) and the base map (stage 1).
uniform sampler2D texNormal : register(s2);
uniform sampler2D texLayerOne : register(s3);
uniform sampler2D texLayerTwo : register(s4);
uniform sampler2D texShadow : register(s7);

code {
    vec3 Fog(vec3 c, float depth) {
        if (vecLightAndFog[1].y == 0.0) return c;
        float k = clamp((depth / vecLightAndFog[1].x - vecLightAndFog[1].z) * vecLightAndFog[1].y, 0.0, 1.0);
        return mix(c, vecLightAndFog[2].rgb, k);
    }
    // 1 lit, down to 0.35 where the shadow map holds something nearer the light.
    float ShadowFactor(vec4 lightPos) {
        if (!bShadowMapping) return 1.0;
        vec3 p = lightPos.xyz / max(lightPos.w, 0.0001);
        vec2 st = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
        if (st.x < 0.0 || st.x > 1.0 || st.y < 0.0 || st.y > 1.0 || p.z > 1.0) return 1.0;
        return p.z - max(fShadowMapDepthBias, 0.0005) > texture(texShadow, st).r ? 0.35 : 1.0;
    }
    vec3 PointLights(vec3 p, vec3 n) {
        vec3 sum = vec3(0.0);
        for (int i = 0; i < nLights && i < 5; ++i) {
            int k = nLightIndices[i];
            vec3 d = vecLightPosition[k].xyz - p;
            float dist = length(d);
            float fall = clamp(1.0 - dist / max(fLightRange[k], 0.001), 0.0, 1.0);
            sum += vecLightColor[k].rgb * 0.1 * fall * max(dot(n, d / max(dist, 0.0001)), 0.0);
        }
        return sum;
    }
}

vertex MeshVS {
    in vec4 inPosition;
    in vec3 inNormal;
    in vec2 inTexCoord;
    out vec2 uv;
    out vec3 normal;
    out vec3 worldPos;
    out float depth;
    void main() {
        vec4 p = vec4(inPosition.xyz, 1.0);
        worldPos = (matTransform[0] * p).xyz;
        normal = normalize(mat3(matTransform[0]) * inNormal);
        uv = inTexCoord;
        depth = (matTransform[1] * p).z;
        gl_Position = matTransform[2] * p;
    }
}

vertex MeshShadowVS {
    in vec4 inPosition;
    in vec3 inNormal;
    in vec2 inTexCoord;
    out vec2 uv;
    out vec3 normal;
    out vec3 worldPos;
    out float depth;
    out vec4 lightPos;
    void main() {
        vec4 p = vec4(inPosition.xyz, 1.0);
        worldPos = (matTransform[0] * p).xyz;
        normal = normalize(mat3(matTransform[0]) * inNormal);
        uv = inTexCoord;
        depth = (matTransform[1] * p).z;
        lightPos = matLightWorldViewProj * p;
        gl_Position = matTransform[2] * p;
    }
}

// The texture coordinates mapped into the sprite's current frame.
vertex MeshSpriteVS {
    in vec4 inPosition;
    in vec3 inNormal;
    in vec2 inTexCoord;
    out vec2 uv;
    out vec3 normal;
    out vec3 worldPos;
    out float depth;
    void main() {
        vec4 p = vec4(inPosition.xyz, 1.0);
        worldPos = (matTransform[0] * p).xyz;
        normal = normalize(mat3(matTransform[0]) * inNormal);
        vec2 f = fract(inTexCoord);
        uv = vec2(mix(fVertexData[0].z, fVertexData[2].z, f.x), mix(fVertexData[0].w, fVertexData[2].w, f.y));
        depth = (matTransform[1] * p).z;
        gl_Position = matTransform[2] * p;
    }
}

vertex SplineVS {
    in vec4 inPosition;
    out float depth;
    void main() {
        vec4 p = vec4(inPosition.xyz, 1.0);
        depth = (matTransform[1] * p).z;
        gl_Position = matTransform[2] * p;
    }
}

// A decal over the terrain: each vertex takes its point of fHighlightPoints by
// the number in its position's fourth component.
vertex HighlightVS {
    in vec4 inPosition;
    in vec2 inTexCoord;
    out vec2 uv;
    void main() {
        int k = clamp(int(inPosition.w + 0.5), 0, 80);
        uv = inTexCoord;
        gl_Position = matViewProj * vec4(fHighlightPoints[k].xyz, 1.0);
    }
}

// Terrain tiles: a position and the coordinates in the patch's maps; the normal
// comes from the patch's normal map.
vertex TerrainVS {
    in vec4 inPosition;
    in vec2 inTexCoord;
    out vec2 uv;
    out vec3 worldPos;
    out float depth;
    void main() {
        vec4 p = vec4(inPosition.xyz, 1.0);
        worldPos = (matTransform[0] * p).xyz;
        uv = inTexCoord;
        depth = (matTransform[1] * p).z;
        gl_Position = matTransform[2] * p;
    }
}

vertex SkyVS {
    in vec4 inPosition;
    in vec2 inTexCoord;
    out vec2 uv;
    void main() {
        uv = inTexCoord;
        gl_Position = (matTransform[2] * vec4(inPosition.xyz, 1.0)).xyww;
    }
}

vertex ShadowVS {
    in vec4 inPosition;
    out float lightDepth;
    void main() {
        gl_Position = matLightWorldViewProj * vec4(inPosition.xyz, 1.0);
        lightDepth = gl_Position.z / max(gl_Position.w, 0.0001);
    }
}

fragment LitPS {
    in vec2 uv;
    in vec3 normal;
    in vec3 worldPos;
    in float depth;
    void main() {
        vec3 n = normalize(normal);
        float diffuse = max(dot(n, -vecLightAndFog[0].xyz), 0.0);
        vec3 light = vecMaterials[0].rgb + vecMaterials[1].rgb * diffuse;
        light += PointLights(worldPos, n);
        vec4 tex = texture(texBase, uv);
        vec3 c = tex.rgb * light + vecMaterials[3].rgb;
        FragColor = vec4(Fog(c, depth), tex.a * vecMaterials[1].a);
    }
}

fragment LitShadowPS {
    in vec2 uv;
    in vec3 normal;
    in vec3 worldPos;
    in float depth;
    in vec4 lightPos;
    void main() {
        vec3 n = normalize(normal);
        float diffuse = max(dot(n, -vecLightAndFog[0].xyz), 0.0) * ShadowFactor(lightPos);
        vec3 light = vecMaterials[0].rgb + vecMaterials[1].rgb * diffuse + PointLights(worldPos, n);
        vec4 tex = texture(texBase, uv);
        vec3 c = tex.rgb * light + vecMaterials[3].rgb;
        FragColor = vec4(Fog(c, depth), tex.a * vecMaterials[1].a);
    }
}

fragment EmissivePS {
    in vec2 uv;
    in vec3 normal;
    in vec3 worldPos;
    in float depth;
    void main() {
        vec4 tex = texture(texBase, uv);
        vec3 c = tex.rgb * (vecMaterials[2].rgb + vecMaterials[3].rgb);
        FragColor = vec4(Fog(c, depth), tex.a * vecMaterials[1].a);
    }
}

fragment GlowPS {
    in vec2 uv;
    in vec3 normal;
    in vec3 worldPos;
    in float depth;
    void main() {
        vec4 tex = texture(texBase, uv);
        vec3 c = tex.rgb * vecMaterials[2].rgb * 1.6 + vecMaterials[3].rgb;
        FragColor = vec4(c, tex.a * vecMaterials[1].a);
    }
}

fragment TwoTexturePS {
    in vec2 uv;
    in vec3 normal;
    in vec3 worldPos;
    in float depth;
    void main() {
        vec3 n = normalize(normal);
        float diffuse = max(dot(n, -vecLightAndFog[0].xyz), 0.0);
        vec3 light = vecMaterials[0].rgb + vecMaterials[1].rgb * diffuse;
        vec4 a = texture(texBase, uv);
        vec4 b = texture(texSecond, uv * 8.0);
        vec3 c = mix(a.rgb, a.rgb * b.rgb * 2.0, 0.5) * light;
        FragColor = vec4(Fog(c, depth), a.a * vecMaterials[1].a);
    }
}

code {
    // The normal map holds world normals (x, up, z) as n * 0.5 + 0.5.
    vec3 TerrainNormal(vec2 uv) {
        vec3 n = texture(texNormal, uv).rgb * 2.0 - 1.0;
        return length(n) > 0.001 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    }
    // The control map's red, green and blue weigh the base map and the two tiled layers.
    vec3 TerrainLayers(vec2 uv) {
        vec3 w = texture(texBase, uv).rgb;
        float sum = w.r + w.g + w.b;
        vec3 base = texture(texSecond, uv).rgb;
        if (sum < 0.001) return base;
        vec3 one = texture(texLayerOne, uv * 16.0).rgb;
        vec3 two = texture(texLayerTwo, uv * 16.0).rgb;
        return (base * w.r + one * w.g + two * w.b) / sum;
    }
    vec3 TerrainLight(vec3 n) {
        float diffuse = max(dot(n, -vecLightAndFog[0].xyz), 0.0);
        return vecMaterials[0].rgb + vecMaterials[1].rgb * diffuse;
    }
}

fragment TerrainPS {
    in vec2 uv;
    in vec3 worldPos;
    in float depth;
    void main() {
        vec3 n = TerrainNormal(uv);
        vec3 c = TerrainLayers(uv) * (TerrainLight(n) + PointLights(worldPos, n));
        FragColor = vec4(Fog(c, depth), vecMaterials[1].a);
    }
}

fragment TerrainLowQualityPS {
    in vec2 uv;
    in vec3 worldPos;
    in float depth;
    void main() {
        vec3 c = TerrainLayers(uv) * TerrainLight(TerrainNormal(uv));
        FragColor = vec4(Fog(c, depth), vecMaterials[1].a);
    }
}

fragment TerrainOneTexturePS {
    in vec2 uv;
    in vec3 worldPos;
    in float depth;
    void main() {
        vec3 c = texture(texSecond, uv).rgb * TerrainLight(TerrainNormal(uv));
        FragColor = vec4(Fog(c, depth), vecMaterials[1].a);
    }
}

fragment ColorPS {
    in float depth;
    void main() { FragColor = vec4(Fog(fColor.rgb, depth), fColor.a); }
}

fragment HighlightPS {
    in vec2 uv;
    void main() { FragColor = texture(texBase, uv) * fColor; }
}

fragment SkyPS {
    in vec2 uv;
    void main() { FragColor = vec4(texture(texBase, uv).rgb, 1.0); }
}

fragment ShadowPS {
    in float lightDepth;
    void main() { FragColor = vec4(lightDepth, lightDepth, lightDepth, 1.0); }
}

fragment ShadowAlphaTestPS {
    in float lightDepth;
    void main() { FragColor = vec4(lightDepth, lightDepth, lightDepth, 1.0); }
}

technique StaticMesh { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique StaticMeshEmissive { pass P0 { VertexShader = MeshVS; PixelShader = EmissivePS; } }
technique StaticMeshGlow { pass P0 { VertexShader = MeshVS; PixelShader = GlowPS; } }
technique StaticMeshJustOneTexture { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique StaticMeshMiniMapBase { pass P0 { VertexShader = MeshVS; PixelShader = EmissivePS; } }
technique StaticMeshMiniMapBuilding { pass P0 { VertexShader = MeshVS; PixelShader = EmissivePS; } }
technique StaticMeshNormalMap { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique StaticMeshShadowMap { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique StaticMeshWithSprite { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique SkinnedMesh { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique SkinnedMeshGlow { pass P0 { VertexShader = MeshVS; PixelShader = GlowPS; } }
technique SkinnedMeshJustOneTexture { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique SkinnedMeshNormalMap { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique SkinnedMeshShadowMap { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique SkinnedMeshWithSprite { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique Default { pass P0 { VertexShader = MeshVS; PixelShader = LitPS; } }
technique DefaultWithShadows { pass P0 { VertexShader = MeshShadowVS; PixelShader = LitShadowPS; } }
technique DefaultWithSprite { pass P0 { VertexShader = MeshSpriteVS; PixelShader = LitPS; } }
technique GlowMesh { pass P0 { VertexShader = MeshVS; PixelShader = GlowPS; } }
technique Highlight { pass P0 { VertexShader = HighlightVS; PixelShader = HighlightPS; } }
technique ShadowMap { pass P0 { VertexShader = ShadowVS; PixelShader = ShadowPS; } }
technique ShadowMapAlphaTest { pass P0 { VertexShader = ShadowVS; PixelShader = ShadowAlphaTestPS; } }
technique SkyDome { pass P0 { VertexShader = SkyVS; PixelShader = SkyPS; } }
technique Spline { pass P0 { VertexShader = SplineVS; PixelShader = ColorPS; } }
technique Sprite { pass P0 { VertexShader = MeshVS; PixelShader = EmissivePS; } }
technique Terrain { pass P0 { VertexShader = TerrainVS; PixelShader = TerrainPS; } }
technique TerrainLowQuality { pass P0 { VertexShader = TerrainVS; PixelShader = TerrainLowQualityPS; } }
technique TerrainJustOneTexture { pass P0 { VertexShader = TerrainVS; PixelShader = TerrainOneTexturePS; } }
technique Trail { pass P0 { VertexShader = MeshVS; PixelShader = GlowPS; } }
