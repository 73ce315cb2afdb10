// Screen-space drawing: quads, text and the post-processing passes.
// Positions are back-buffer pixels from the top left. A screen quad's six corners
// come from fVertexData (x, y, u, v) by the corner number in inPosition.z; text
// vertices carry their own pixel positions, moved by fOffset.
// Every pass names its blend factors, so an additive pass leaves nothing behind.

uniform vec4 vecScreenSize;
uniform float fColorFactor;
uniform float fSepiaFactor;
uniform vec4 fColor;
uniform vec4 fVertexData[6];
uniform vec4 fMaskUV[6];
uniform vec4 fOffset;
uniform float fTime;
uniform float fPulsePeriod;
uniform float fPulseVelocity;
uniform float fPulseThreshold;
uniform float fPulsePower;
uniform float fMeterLevel;
uniform bool bShimmer;
uniform float fShimmerAmplitude;
uniform float fShimmerFrequency;
// Bloom taps: x, y = offsets in texture units across and down, z = weight.
uniform vec4 vecBloomKernel[13];
uniform float fBloomColorMultiplier;
uniform float fBloomColorThreshold;
uniform sampler2D texBase : register(s0);
uniform sampler2D texStage1 : register(s1);
uniform sampler2D texStage2 : register(s2);
// The post-processing's blurred bright parts.
uniform sampler2D texBloom : register(s3);

code {
    vec4 PixelToClip(vec2 p) {
        return vec4(p.x / vecScreenSize.x * 2.0 - 1.0, 1.0 - p.y / vecScreenSize.y * 2.0, 0.0, 1.0);
    }
    vec3 Sepia(vec3 c) {
        float l = dot(c, vec3(0.299, 0.587, 0.114));
        return vec3(l * 1.07, l * 0.74, l * 0.43) + vec3(0.08, 0.04, 0.0);
    }
    vec4 Fade(vec4 c) { return vec4(c.rgb * fColorFactor, c.a); }
    vec4 SepiaFade(vec4 c) { return Fade(vec4(mix(c.rgb, Sepia(c.rgb), fSepiaFactor), c.a)); }
}

vertex QuadVS {
    in vec4 inPosition;
    out vec2 uv;
    out vec2 maskUV;
    out vec2 pixel;
    out vec4 vColor;
    void main() {
        vColor = fColor;
        int k = int(inPosition.z + 0.5);
        vec4 corner = fVertexData[k];
        uv = corner.zw;
        maskUV = fMaskUV[k].xy;
        pixel = corner.xy;
        gl_Position = PixelToClip(corner.xy);
    }
}

// The quad's corners, with the depth of field's grain coordinates: the noise
// texture holds its tile and the tile's mirror images (read with wrap addressing),
// one texel of the tile a pixel, sliding with fTime. Linear across the quad, so
// each pixel gets what it would compute itself.
vertex GrainQuadVS {
    in vec4 inPosition;
    out vec2 uv;
    out vec2 grain;
    out vec4 vColor;
    void main() {
        vColor = fColor;
        vec4 corner = fVertexData[int(inPosition.z + 0.5)];
        uv = corner.zw;
        grain = (uv * vecScreenSize.xy / 256.0 + vec2(fTime * 0.37, fTime * 0.61)) * 0.5;
        gl_Position = PixelToClip(corner.xy);
    }
}

vertex TextVS {
    in vec4 inPosition;
    in vec2 inTexCoord;
    out vec2 uv;
    out vec2 maskUV;
    out vec2 pixel;
    out vec4 vColor;
    void main() {
        vColor = fColor;
        vec2 p = inPosition.xy + fOffset.xy;
        uv = inTexCoord;
        maskUV = inTexCoord;
        pixel = p;
        gl_Position = PixelToClip(p);
    }
}

fragment DefaultPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = texture(texBase, uv) * vColor; }
}

fragment FadePS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Fade(texture(texBase, uv) * vColor); }
}

fragment FadeBloomPS {
    in vec4 vColor;
    in vec2 uv;
    void main() {
        vec4 c = texture(texBase, uv) * vColor;
        c.rgb += texture(texBloom, uv).rgb;
        FragColor = Fade(c);
    }
}

fragment SepiaPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = SepiaFade(texture(texBase, uv) * vColor); }
}

fragment SepiaBloomPS {
    in vec4 vColor;
    in vec2 uv;
    void main() {
        vec4 c = texture(texBase, uv) * vColor;
        c.rgb += texture(texBloom, uv).rgb;
        FragColor = SepiaFade(c);
    }
}

// Depth of field: the scene (stage 0) blurs with the depth written into the depth
// map (stage 1; 0 at the near plane), under a faint grain of animated noise
// (stage 2, at GrainQuadVS's coordinates).
code {
    vec4 WithGrain(vec4 c, vec2 grain) {
        c.rgb += (texture(texStage2, grain).r - 0.5) * 0.03;
        return c;
    }
    vec4 DepthOfField(vec2 uv, vec2 grain) {
        vec4 sharp = texture(texBase, uv);
        float k = smoothstep(0.4, 1.0, texture(texStage1, uv).r);
        vec2 t = 2.0 / vecScreenSize.xy;
        vec4 soft = (texture(texBase, uv + vec2(t.x, 0.0)) + texture(texBase, uv - vec2(t.x, 0.0)) +
                     texture(texBase, uv + vec2(0.0, t.y)) + texture(texBase, uv - vec2(0.0, t.y))) * 0.25;
        return WithGrain(mix(sharp, soft, k), grain);
    }
    // The same over a depth map that is all near plane, where nothing blurs.
    vec4 NearDepthOfField(vec2 uv, vec2 grain) { return WithGrain(texture(texBase, uv), grain); }
}

fragment DepthOfFieldPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 grain;
    void main() { FragColor = Fade(DepthOfField(uv, grain) * vColor); }
}

fragment DepthOfFieldBloomPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 grain;
    void main() {
        vec4 c = DepthOfField(uv, grain) * vColor;
        c.rgb += texture(texBloom, uv).rgb;
        FragColor = Fade(c);
    }
}

fragment DepthOfFieldSepiaPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 grain;
    void main() { FragColor = SepiaFade(DepthOfField(uv, grain) * vColor); }
}

fragment DepthOfFieldSepiaBloomPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 grain;
    void main() {
        vec4 c = DepthOfField(uv, grain) * vColor;
        c.rgb += texture(texBloom, uv).rgb;
        FragColor = SepiaFade(c);
    }
}

fragment NearDepthOfFieldPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 grain;
    void main() { FragColor = Fade(NearDepthOfField(uv, grain) * vColor); }
}

fragment NearDepthOfFieldBloomPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 grain;
    void main() {
        vec4 c = NearDepthOfField(uv, grain) * vColor;
        c.rgb += texture(texBloom, uv).rgb;
        FragColor = Fade(c);
    }
}

fragment NearDepthOfFieldSepiaPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 grain;
    void main() { FragColor = SepiaFade(NearDepthOfField(uv, grain) * vColor); }
}

fragment NearDepthOfFieldSepiaBloomPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 grain;
    void main() {
        vec4 c = NearDepthOfField(uv, grain) * vColor;
        c.rgb += texture(texBloom, uv).rgb;
        FragColor = SepiaFade(c);
    }
}

// The bright parts of the scene, averaged over four texels.
fragment BloomDownsamplePS {
    in vec4 vColor;
    in vec2 uv;
    void main() {
        vec2 t = 1.0 / vec2(textureSize(texBase, 0));
        vec3 c = texture(texBase, uv + vec2(-0.5, -0.5) * t).rgb + texture(texBase, uv + vec2(0.5, -0.5) * t).rgb +
                 texture(texBase, uv + vec2(-0.5, 0.5) * t).rgb + texture(texBase, uv + vec2(0.5, 0.5) * t).rgb;
        c *= 0.25;
        c = max(c - vec3(fBloomColorThreshold), vec3(0.0)) * fBloomColorMultiplier;
        FragColor = vec4(c, 1.0);
    }
}

code {
    vec4 Blur(vec2 uv, vec2 axis) {
        vec4 sum = vec4(0.0);
        for (int i = 0; i < 13; ++i) sum += texture(texBase, uv + axis * vecBloomKernel[i].xy) * vecBloomKernel[i].z;
        return sum;
    }
}

fragment BloomHorizontalBlurPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Blur(uv, vec2(1.0, 0.0)); }
}

fragment BloomVerticalBlurPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Blur(uv, vec2(0.0, 1.0)); }
}

// The sphere riding on the ship: its picture cut out by the mask's alpha.
fragment MaskedPS {
    in vec4 vColor;
    in vec2 uv;
    in vec2 maskUV;
    void main() {
        vec4 c = texture(texBase, uv) * vColor;
        c.a *= texture(texStage1, maskUV).a;
        FragColor = Fade(c);
    }
}

// A beam: the ray's picture rippling along its length, glowing at its core.
fragment BeamPS {
    in vec4 vColor;
    in vec2 uv;
    void main() {
        vec2 p = uv;
        p.x += sin((uv.y * 40.0 + fTime * 25.0) * fShimmerFrequency) * fShimmerAmplitude;
        vec4 c = texture(texBase, p) * vColor;
        float core = 1.0 - abs(uv.x - 0.5) * 2.0;
        c.rgb += vec3(0.35, 0.55, 1.0) * pow(max(core, 0.0), 6.0) * c.a;
        FragColor = Fade(c);
    }
}

// An explosion: the blast's picture shimmering through the heat texture on stage 1.
fragment ExplosionPS {
    in vec4 vColor;
    in vec2 uv;
    void main() {
        vec2 p = uv;
        if (bShimmer) {
            vec2 n = texture(texStage1, uv * fShimmerFrequency + vec2(fTime * 0.1, fTime * 0.07)).rg - 0.5;
            p += n * fShimmerAmplitude * 0.2;
        }
        FragColor = Fade(texture(texBase, p) * vColor);
    }
}

// A button picture, a touch brighter towards its top edge.
fragment ImageButtonPS {
    in vec4 vColor;
    in vec2 uv;
    void main() {
        vec4 c = texture(texBase, uv) * vColor;
        c.rgb *= 1.0 + 0.15 * (1.0 - uv.y);
        FragColor = Fade(c);
    }
}

fragment LinePS {
    in vec4 vColor;
    void main() { FragColor = Fade(vColor); }
}

// The match-multiplier meter: its picture filled from the left up to fMeterLevel
// (0..1), with a slow glow.
code {
    vec4 Multiplier(vec2 uv, vec4 color) {
        vec4 c = texture(texBase, uv) * color;
        c.rgb *= 1.0 + 0.25 * sin(fTime * 6.2831853);
        c.a *= step(uv.x, fMeterLevel);
        return c;
    }
}

fragment MatchMultiplierPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Multiplier(uv, vColor); }
}

fragment MatchMultiplierFadePS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Fade(Multiplier(uv, vColor)); }
}

// A bar filled from the left up to fMeterLevel (0..1), with a bright leading edge.
code {
    vec4 Meter(vec2 uv, vec4 color) {
        vec4 c = texture(texBase, uv) * color;
        float fill = step(uv.x, fMeterLevel);
        float edge = smoothstep(0.04, 0.0, abs(uv.x - fMeterLevel));
        c.rgb += vec3(0.6) * edge * fill;
        c.a *= fill;
        return c;
    }
}

fragment MeterPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Meter(uv, vColor); }
}

fragment MeterFadePS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Fade(Meter(uv, vColor)); }
}

fragment MinimapPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Fade(texture(texBase, uv) * vColor); }
}

fragment MinimapNoTexturePS {
    in vec4 vColor;
    void main() { FragColor = Fade(vColor); }
}

// A movie frame: opaque pictures, faded like the rest of the screen.
fragment MovieSurfacePS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Fade(vec4(texture(texBase, uv).rgb, 1.0) * vColor); }
}

// A board's pulse: a ring running outwards from the board's centre, once per
// period, lighting the board where the mask on stage 1 allows (its alpha). The
// mask's red channel is the distance from the centre as a share of the radius,
// so a board picture may place its centre anywhere.
code {
    // The ring's light at a texel of the mask, 0 where the ring is not.
    float PulseGlow(vec4 mask) {
        float t = fPulsePeriod > 0.0 ? mod(fTime, fPulsePeriod) : 0.0;
        float front = t * fPulseVelocity;
        float life = fPulsePeriod > 0.0 ? clamp(1.0 - t / fPulsePeriod, 0.0, 1.0) : 0.0;
        float ring = max(0.0, 1.0 - abs(mask.r - front) / max(fPulseThreshold, 0.001));
        return pow(ring, max(fPulsePower, 0.001)) * life * mask.a;
    }
    vec3 PulseLight(vec3 c, float glow) { return c * glow * 1.5 + vec3(glow * 0.25); }
}

fragment PulsePS {
    in vec4 vColor;
    in vec2 uv;
    void main() {
        vec4 c = texture(texBase, uv) * vColor;
        c.rgb += PulseLight(c.rgb, PulseGlow(texture(texStage1, uv)));
        FragColor = Fade(c);
    }
}

// The pulse's light alone, added over the board drawn plainly: the same pixels
// as the Pulse technique wherever the board is opaque.
fragment PulseGlowPS {
    in vec4 vColor;
    in vec2 uv;
    void main() {
        vec4 c = texture(texBase, uv) * vColor;
        vec4 light = Fade(vec4(PulseLight(c.rgb, PulseGlow(texture(texStage1, uv))), 1.0));
        FragColor = vec4(light.rgb * c.a, 0.0);
    }
}

fragment ScoreboardPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Fade(texture(texBase, uv) * vColor); }
}

// Text: the font texture tinted by fColor. Glyphs are white, so they take the
// colour; their dark outlines stay dark.
fragment TextPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = texture(texBase, uv) * vColor; }
}

fragment TextFadePS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = Fade(texture(texBase, uv) * vColor); }
}

fragment TextSepiaPS {
    in vec4 vColor;
    in vec2 uv;
    void main() { FragColor = SepiaFade(texture(texBase, uv) * vColor); }
}

technique AttachingToShip { pass P0 { VertexShader = QuadVS; PixelShader = MaskedPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique Beam { pass P0 { VertexShader = QuadVS; PixelShader = BeamPS; SrcBlend = SrcAlpha; DestBlend = One; } }
technique BloomDownsample { pass P0 { VertexShader = QuadVS; PixelShader = BloomDownsamplePS; SrcBlend = One; DestBlend = Zero; } }
technique BloomHorizontalBlur { pass P0 { VertexShader = QuadVS; PixelShader = BloomHorizontalBlurPS; SrcBlend = One; DestBlend = Zero; } }
technique BloomVerticalBlur { pass P0 { VertexShader = QuadVS; PixelShader = BloomVerticalBlurPS; SrcBlend = One; DestBlend = Zero; } }
technique Default { pass P0 { VertexShader = QuadVS; PixelShader = DefaultPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique DefaultWithFade { pass P0 { VertexShader = QuadVS; PixelShader = FadePS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique DefaultWithFadeAndBloom { pass P0 { VertexShader = QuadVS; PixelShader = FadeBloomPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique DepthOfField { pass P0 { VertexShader = GrainQuadVS; PixelShader = DepthOfFieldPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique DepthOfFieldBloom { pass P0 { VertexShader = GrainQuadVS; PixelShader = DepthOfFieldBloomPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique DepthOfFieldSepia { pass P0 { VertexShader = GrainQuadVS; PixelShader = DepthOfFieldSepiaPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique DepthOfFieldSepiaBloom { pass P0 { VertexShader = GrainQuadVS; PixelShader = DepthOfFieldSepiaBloomPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique NearDepthOfField { pass P0 { VertexShader = GrainQuadVS; PixelShader = NearDepthOfFieldPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique NearDepthOfFieldBloom { pass P0 { VertexShader = GrainQuadVS; PixelShader = NearDepthOfFieldBloomPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique NearDepthOfFieldSepia { pass P0 { VertexShader = GrainQuadVS; PixelShader = NearDepthOfFieldSepiaPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique NearDepthOfFieldSepiaBloom { pass P0 { VertexShader = GrainQuadVS; PixelShader = NearDepthOfFieldSepiaBloomPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique Explosion { pass P0 { VertexShader = QuadVS; PixelShader = ExplosionPS; SrcBlend = SrcAlpha; DestBlend = One; } }
technique ImageButton { pass P0 { VertexShader = QuadVS; PixelShader = ImageButtonPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique Line { pass P0 { VertexShader = QuadVS; PixelShader = LinePS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique MatchMultiplier { pass P0 { VertexShader = QuadVS; PixelShader = MatchMultiplierPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique MatchMultiplierWithFade { pass P0 { VertexShader = QuadVS; PixelShader = MatchMultiplierFadePS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique Meter { pass P0 { VertexShader = QuadVS; PixelShader = MeterPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique MeterWithFade { pass P0 { VertexShader = QuadVS; PixelShader = MeterFadePS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique Minimap { pass P0 { VertexShader = QuadVS; PixelShader = MinimapPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique MinimapNoTexture { pass P0 { VertexShader = QuadVS; PixelShader = MinimapNoTexturePS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique MovieSurface { pass P0 { VertexShader = QuadVS; PixelShader = MovieSurfacePS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique Pulse { pass P0 { VertexShader = QuadVS; PixelShader = PulsePS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique PulseGlow { pass P0 { VertexShader = QuadVS; PixelShader = PulseGlowPS; SrcBlend = One; DestBlend = One; } }
technique Scoreboard { pass P0 { VertexShader = QuadVS; PixelShader = ScoreboardPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique SepiaWithFade { pass P0 { VertexShader = QuadVS; PixelShader = SepiaPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique SepiaWithFadeAndBloom { pass P0 { VertexShader = QuadVS; PixelShader = SepiaBloomPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique Text { pass P0 { VertexShader = TextVS; PixelShader = TextPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique TextWithFade { pass P0 { VertexShader = TextVS; PixelShader = TextFadePS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique TextWithSepia { pass P0 { VertexShader = TextVS; PixelShader = TextSepiaPS; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
