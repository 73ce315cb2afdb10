// The game manual's pictures and movies. ManualText writes a page's text (a title
// and paragraphs, word-wrapped; a paragraph starting "* " is a bullet) rendered
// with FreeType onto a transparent picture: the recipe's element text is the body,
// paragraphs apart by blank lines. ManualMovie writes a short looping AVI movie of
// the board, drawn as the manual's illustrations: Scene="Orbit" (the ship circles
// the board and fires), "Match" (a third sphere of a colour pops the pair) or
// "Orphans" (a match cuts spheres off the eye, and they fall).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/AviWriter.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Illustration.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

// --- text ---

void ManualText(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 1024, 560);
    const float margin = float(r.Num("Margin", 16));
    CFace title(r, r.Str("TitleFace"), r.Int("TitleSize", 44));
    CFace body(r, r.Str("BodyFace"), r.Int("BodySize", 25));
    float titleColour[4], bodyColour[4];
    r.Color("TitleColor", titleColour, 0xB1CCF4FF);
    r.Color("BodyColor", bodyColour, 0xE8EEF8FF);
    CCanvas img(w, h);

    float y = margin + title.Ascender();
    title.Draw(img, r.Str("Title"), margin, y, FromArray(titleColour));
    y += title.LineHeight() * 0.5f;
    for (int x = int(margin); x < w - int(margin); ++x)
        for (int t = 0; t < 2; ++t) img.Blend(x, int(y) + t, WithAlpha(FromArray(titleColour), 0.6f));
    y += body.LineHeight() * 0.4f;

    const float bulletIndent = body.Width("*  ");
    for (std::string paragraph : Paragraphs(r.text)) {
        const bool bullet = paragraph.rfind("* ", 0) == 0;
        if (bullet) paragraph = paragraph.substr(2);
        const float indent = bullet ? bulletIndent : 0;
        std::vector<std::string> lines = Wrap(body, paragraph, float(w) - 2 * margin - indent);
        for (size_t i = 0; i < lines.size(); ++i) {
            y += body.LineHeight();
            if (bullet && i == 0) {
                const float cx = margin + bulletIndent * 0.35f, cy = y - body.Ascender() * 0.35f;
                const float rad = body.LineHeight() * 0.12f;
                img.Paint([&](float px, float py) {
                    return WithAlpha(FromArray(titleColour), Coverage(SdCircle(px, py, cx, cy, rad)));
                });
            }
            body.Draw(img, lines[i], margin + indent, y, FromArray(bodyColour));
        }
        y += body.LineHeight() * 0.45f;
    }
    if (y > float(h) - margin * 0.5f)
        r.Error("the text does not fit the picture; make it higher or the text shorter");
    WritePicture(r, out, img);
}

// --- movies ---

// The spheres resting around the eye at the start of each scene.
const std::vector<SSphere> kCluster = {{1, 0, 0},  {1, -1, 2}, {0, -1, 3}, {-1, 0, 5}, {-1, 1, 4}, {0, 1, 0},
                                       {2, -1, 2}, {2, -2, 4}, {-2, 1, 3}, {-2, 2, 5}, {0, 2, 2},  {1, 1, 3}};

// A sphere flying from the ship at angle a to the tile (q, r): its place at share f.
void Flight(const CBoardPainter& p, float a, float q, float r, float f, float& x, float& y) {
    float tx, ty;
    p.Centre(q, r, tx, ty);
    x = Mix(p.ShipX(a), tx, f);
    y = Mix(p.ShipY(a), ty, f);
}

CCanvas SceneOrbit(const CBoardPainter& p, float t) {
    CCanvas img = p.Board(t);
    for (const SSphere& s : kCluster) p.Sphere(img, s);
    p.Eye(img, 0.5f + 0.5f * std::sin(t * 2 * kPi));
    const float a = t * 2 * kPi;
    // Three shots a turn, each a third of a turn behind the ship, flying in and fading.
    for (int shot = 0; shot < 3; ++shot) {
        const float fired = shot / 3.0f, age = std::fmod(t - fired + 1.0f, 1.0f);
        if (age > 0.25f) continue;
        const float f = age / 0.25f, sa = fired * 2 * kPi;
        float x, y;
        Flight(p, sa, 0, 0, f * 0.7f, x, y);
        p.Ball(img, x, y, p.Tile() * 0.8f, shot * 2 + 1, 1 - f * f);
    }
    p.Ship(img, a, std::max(0.0f, 1 - std::fmod(t * 3, 1.0f) * 6));
    return img;
}

CCanvas SceneMatch(const CBoardPainter& p, float t) {
    CCanvas img = p.Board(t);
    const float shipAngle = -0.35f * kPi;
    const SSphere pair[] = {{2, 0, 6}, {3, -1, 6}}, landing{3, 0, 6};
    for (const SSphere& s : kCluster) p.Sphere(img, s);
    p.Eye(img, 0.4f);
    const float flyEnd = 0.3f, flashEnd = 0.5f, popEnd = 0.65f;
    if (t < flyEnd) {
        for (const SSphere& s : pair) p.Sphere(img, s);
        float x, y;
        Flight(p, shipAngle, landing.q, landing.r, t / flyEnd, x, y);
        p.Ball(img, x, y, p.Tile() * 0.8f, 6);
    } else if (t < popEnd) {
        const float flash = t < flashEnd ? 0.5f + 0.5f * std::sin((t - flyEnd) * 60) : 0;
        const float pop = t < flashEnd ? 1 : 1 - (t - flashEnd) / (popEnd - flashEnd);
        for (const SSphere& s : {pair[0], pair[1], landing})
            p.Sphere(img, s, pop, flash * 0.6f, 1 + (1 - pop) * 0.6f);
    }
    // The pair comes back for the next loop as the gap closes.
    if (t > 0.85f)
        for (const SSphere& s : pair) p.Sphere(img, s, (t - 0.85f) / 0.15f);
    p.Ship(img, shipAngle, t < 0.05f ? 1 - t / 0.05f : 0);
    return img;
}

CCanvas SceneOrphans(const CBoardPainter& p, float t) {
    CCanvas img = p.Board(t);
    const float shipAngle = 0.2f * kPi;
    // The link: two green spheres hold a chain of three to the cluster.
    const SSphere link[] = {{2, 0, 2}, {3, 0, 2}}, landing{3, 1, 2};
    const SSphere chain[] = {{4, -1, 5}, {5, -1, 0}, {5, -2, 3}};
    for (const SSphere& s : kCluster) p.Sphere(img, s);
    p.Eye(img, 0.4f);
    const float flyEnd = 0.25f, popEnd = 0.42f, fallEnd = 0.8f;
    if (t < flyEnd) {
        for (const SSphere& s : link) p.Sphere(img, s);
        for (const SSphere& s : chain) p.Sphere(img, s);
        float x, y;
        Flight(p, shipAngle, landing.q, landing.r, t / flyEnd, x, y);
        p.Ball(img, x, y, p.Tile() * 0.8f, 2);
    } else if (t < fallEnd) {
        if (t < popEnd) {
            const float pop = 1 - (t - flyEnd) / (popEnd - flyEnd);
            for (const SSphere& s : {link[0], link[1], landing})
                p.Sphere(img, s, pop, 0.5f * (1 - pop), 1 + (1 - pop) * 0.5f);
        }
        // Cut off from the eye, the chain falls outward and fades.
        const float f = Clamp01((t - popEnd + 0.05f) / (fallEnd - popEnd));
        for (const SSphere& s : chain) {
            float x, y;
            p.Centre(s.q, s.r, x, y);
            p.Ball(img, x + f * f * p.Tile() * 4, y + f * f * p.Tile() * 6, p.Tile() * 0.8f * (1 - 0.4f * f),
                   s.colour, 1 - f);
        }
    }
    if (t > 0.85f) {
        const float back = (t - 0.85f) / 0.15f;
        for (const SSphere& s : link) p.Sphere(img, s, back);
        for (const SSphere& s : chain) p.Sphere(img, s, back);
    }
    p.Ship(img, shipAngle, t < 0.05f ? 1 - t / 0.05f : 0);
    return img;
}

void ManualMovie(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 192);
    const int fps = r.Int("Rate", 15), frames = r.Int("Frames", 45);
    if (fps < 1 || frames < 2 || w < 32 || h < 32) r.Error("bad movie size, rate or length");
    const std::string scene = r.Str("Scene");
    CCanvas (*paint)(const CBoardPainter&, float) = nullptr;
    if (scene == "Orbit") paint = SceneOrbit;
    if (scene == "Match") paint = SceneMatch;
    if (scene == "Orphans") paint = SceneOrphans;
    if (!paint) r.Error("unknown scene \"" + scene + "\"");
    CBoardPainter painter(w, h);
    std::vector<CCanvas> pictures;
    for (int i = 0; i < frames; ++i) pictures.push_back(paint(painter, float(i) / float(frames)));
    out.Write(r.output, EncodeAvi(pictures, fps));
}

}  // namespace

ASSETGEN_GENERATOR("Texture", "ManualText", ManualText);
ASSETGEN_GENERATOR("Movie", "ManualMovie", ManualMovie);

}  // namespace assetgen
