// The program's start as a player meets it: the real game in a real X window,
// the real server on loopback. The intro movie plays (the vortex forms, the
// name comes in beside it), Enter skips it, and the front door follows with the
// server's news. Frames in build/screenshots/Intro*.png.
#include <gtest/gtest.h>

#include "game/frontend/GUINews.h"
#include "support/PlayerSession.h"

namespace {

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;
constexpr SColor THEME{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};

// The movie fills the width at 16:9: 576 rows from row 96. Its vortex sits in
// the middle, the name's left part ("VORTI") left of it, its letters reaching
// above the maker's line that comes first.
const FRECT VORTEX{W / 2 - 40, H / 2 - 40, W / 2 + 40, H / 2 + 40};
const FRECT NAME_LEFT{W * 0.17f, H / 2 - 50, W * 0.3f, H / 2 - 25};
// The tagline under the name, which comes in more than a second after the name
// (4.6 to 5.2 s into the movie) and stands until the movie's own fade-out.
const FRECT TAGLINE{W / 4, 96 + 0.72f * 576, W * 3 / 4, 96 + 0.82f * 576};

// Pixels in the rectangle that pass the test on their red, green and blue.
template <class F>
int Count(const SXImage& f, const FRECT& r, F test) {
    int n = 0;
    for (int y = int(r.top); y < int(r.bottom); ++y)
        for (int x = int(r.left); x < int(r.right); ++x) n += test(f.At(x, y));
    return n;
}
// The vortex's blue arms, not the pale blue-white of the lines.
int VortexBlue(const SXImage& f) {
    return Count(f, VORTEX, [](const uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 60; });
}
// The letters' chrome, nearly white, not the blue ring of light that runs out first.
int Chrome(const SXImage& f) {
    return Count(f, NAME_LEFT, [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; });
}
// The tagline's letters at full brightness (thousands of pixels; the stars a few).
bool TaglineShown(const SXImage& f) {
    return Count(f, TAGLINE, [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }) > 300;
}

TEST(Intro, TheGameStartsWithTheIntroAndEnterBringsTheFrontDoor) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start()) << s.Why();
    ASSERT_TRUE(s.WaitForScreen([](const SXImage& f) { return VortexBlue(f) > 200; }))
        << "no vortex: " << s.Game().Errors();
    s.Shot("Intro1Vortex");
    ASSERT_TRUE(s.WaitForScreen([](const SXImage& f) { return Chrome(f) > 150; }, 10000))
        << "no name beside it";
    s.Shot("Intro2Name");

    // Enter skips what is left of the movie: it fades out at once, so the
    // tagline that would come in under the name never shows, and the news
    // follows. (The movie's own clock, not the wall's: a busy machine slows the
    // movie, the fade and the front end's build alike.)
    const bool taglineBefore = TaglineShown(s.Display().Capture());
    ASSERT_TRUE(s.Key("Return", 400));  // held across a busy machine's frames
    const SNewsLayout news = NewsLayout(W, H);
    bool taglineAfter = false;
    ASSERT_TRUE(s.WaitForScreen(
        [&](const SXImage& f) {
            taglineAfter = taglineAfter || TaglineShown(f);
            return FramedBoxShown(f, news.panel, THEME, 1.5f, 64);
        },
        60000))
        << s.Game().Errors();
    // A machine so busy that the tagline came before Enter leaves nothing to tell.
    if (!taglineBefore) {
        EXPECT_FALSE(taglineAfter) << "the movie played on after Enter";
    }
    s.Shot("Intro3FrontDoor");
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace
