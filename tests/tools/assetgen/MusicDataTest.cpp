// The music of the data set as the game's decoder gives it back: every track of
// the start level, at the mixing rate, exactly as long as its recipe's form (the
// gapless tag trims the encoder's delay and padding), joined without a seam
// when it loops, neither silent nor clipped, with a bass, a middle and a top,
// and a beat.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SDecoded {
    long rate = 0;
    int channels = 0;
    std::vector<float> left, right;
};

SDecoded Decode(const std::string& path) {
    SDecoded d;
    mpg123_init();
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return d;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    int encoding = 0;
    if (mpg123_open(h, path.c_str()) == MPG123_OK && mpg123_getformat(h, &d.rate, &d.channels, &encoding) == MPG123_OK) {
        mpg123_format_none(h);
        mpg123_format(h, d.rate, d.channels, MPG123_ENC_SIGNED_16);
        std::vector<short> buf(8192);
        for (;;) {
            size_t done = 0;
            int e = mpg123_read(h, buf.data(), buf.size() * sizeof(short), &done);
            for (size_t i = 0; i + 1 < done / sizeof(short); i += 2) {
                d.left.push_back(buf[i] / 32768.0f);
                d.right.push_back(buf[i + 1] / 32768.0f);
            }
            if (e != MPG123_OK && e != MPG123_NEW_FORMAT) break;
        }
    }
    mpg123_close(h);
    mpg123_delete(h);
    return d;
}

int WordCount(const std::string& s) {
    std::istringstream in(s);
    int n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

// The recipe's bars: each section of the form plays the chords once.
int Bars(const pugi::xml_node& recipe) {
    const std::string list = recipe.attribute("Chords").value();
    const int chords = int(std::count(list.begin(), list.end(), ',')) + 1;
    return chords * std::max(1, recipe.attribute("ChordBars").as_int(1)) * WordCount(recipe.attribute("Form").value());
}

// The loop's length in frames: its bars of 4 beats at the recipe's tempo.
long LoopFrames(const pugi::xml_node& recipe) {
    return std::lround(Bars(recipe) * 4 * 60.0 / recipe.attribute("Tempo").as_double() * 22050);
}

// RMS of the mono mix through a band (one-pole high-pass then low-pass).
double BandRms(const SDecoded& d, double lowHz, double highHz) {
    const double a = std::exp(-2 * M_PI * lowHz / 22050), b = std::exp(-2 * M_PI * highHz / 22050);
    double hpIn = 0, hpOut = 0, lp = 0, sum = 0;
    for (size_t i = 0; i < d.left.size(); ++i) {
        double x = 0.5 * (d.left[i] + d.right[i]);
        hpOut = a * (hpOut + x - hpIn);
        hpIn = x;
        lp = (1 - b) * hpOut + b * lp;
        sum += lp * lp;
    }
    return std::sqrt(sum / double(d.left.size()));
}

TEST(MusicData, EveryTrackLoopsAtItsLengthWithBassMiddleTopAndABeat) {
    pugi::xml_document level, recipes;
    ASSERT_TRUE(level.load_file(VORTIZEN_DATA_DIR "/Levels/Vortizen.lvl"));
    ASSERT_TRUE(recipes.load_file(VORTIZEN_SOURCE_DIR "/assets/recipes/Music.xml"));
    int tracks = 0, gameplay = 0;
    for (pugi::xml_node track : level.child("Level").child("MusicManager").children()) {
        const std::string title = track.attribute("FileTitle").value();
        SCOPED_TRACE(title);
        ++tracks;
        if (std::string(track.attribute("Type").value()) == "Gameplay") ++gameplay;
        pugi::xml_node recipe =
            recipes.child("Recipes").find_child_by_attribute("Output", ("SoundsAndMusic\\" + title).c_str());
        ASSERT_TRUE(recipe) << "no recipe makes it";
        SDecoded d = Decode(std::string(VORTIZEN_DATA_DIR) + "/SoundsAndMusic/" + title);
        ASSERT_EQ(d.rate, 22050);
        ASSERT_EQ(d.channels, 2);
        EXPECT_EQ(long(d.left.size()), LoopFrames(recipe));

        float peak = 0;
        std::vector<float> steps;
        for (size_t i = 1; i < d.left.size(); ++i) {
            peak = std::max({peak, std::fabs(d.left[i]), std::fabs(d.right[i])});
            steps.push_back(std::fabs(d.left[i] - d.left[i - 1]));
        }
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
        const float usualStep = steps[steps.size() * 99 / 100];
        EXPECT_LT(peak, 0.99f) << "clipped";
        // Where it loops, the end runs into the start as any bar runs into the
        // next: the step there is no larger than the steps at the other bars'
        // starts (a downbeat may start a drum there).
        const long bars = Bars(recipe);
        for (const std::vector<float>* side : {&d.left, &d.right}) {
            const std::vector<float>& v = *side;
            float downbeat = 0;
            for (long b = 1; b < bars; ++b) {
                const size_t at = size_t(std::llround(double(b) * double(v.size()) / double(bars)));
                for (size_t i = at - 2; i <= at + 2; ++i) downbeat = std::max(downbeat, std::fabs(v[i] - v[i - 1]));
            }
            EXPECT_LE(std::fabs(v.front() - v.back()), downbeat + usualStep) << "a seam where it loops";
        }

        const double all = BandRms(d, 5, 11000);
        EXPECT_GT(all, 0.06);
        EXPECT_LT(all, 0.25);
        EXPECT_GT(BandRms(d, 30, 180), all * 0.15) << "no bass";
        EXPECT_GT(BandRms(d, 300, 2500), all * 0.15) << "no middle";
        EXPECT_GT(BandRms(d, 4000, 11000), all * 0.01) << "no top";

        // A beat: the loudness of each eighth of a second varies; a drone would not.
        const size_t step = size_t(d.rate) / 8;
        std::vector<double> energy;
        for (size_t at = 0; at + step <= d.left.size(); at += step) {
            double e = 0;
            for (size_t i = at; i < at + step; ++i) e += d.left[i] * d.left[i];
            energy.push_back(e);
        }
        double mean = 0, spread = 0;
        for (double e : energy) mean += e / double(energy.size());
        for (double e : energy) spread += std::fabs(e - mean) / double(energy.size());
        EXPECT_GT(spread / mean, 0.1) << "no rhythm";
    }
    EXPECT_EQ(tracks, 8);
    EXPECT_GE(gameplay, 3);
}

}  // namespace
