/*
 * Keeps the engine's settings in globals and moves them to and from the settings store. The
 * integer and string functions wrap ReadSetting and WriteSetting, check the stored type,
 * substitute defaults and pass store errors to the log; the load and save functions are lists of
 * calls to them. Out-of-range gamma and volume values are corrected on reading, not on writing.
 * LoadWindowRect may force Windowed to 1, so it has to run after LoadEngineSettings, which would
 * otherwise overwrite that.
 */
#include "engine/core/Registry.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/SettingsStore.h"

int16_t ShadowMode = 3;
int32_t ShaderMode = 0;
int32_t RenderFlags = 1;
int32_t ShowSplines = 0;
int32_t ShowWaypoints = 0;
int32_t DragWaypoints = 0;
int32_t ShowLights = 0;
int32_t DragLights = 0;
int32_t ShowSoundObjects = 0;
int32_t DragSoundObjects = 0;
int32_t HaltTextureThread = 0;
int16_t TextureQuality = 0;
float GammaFactor = 1.0f;

namespace {

// The store's complaint about a damaged file goes to the log (once: errors are
// not logged twice).
void ReportStoreProblem() {
    std::string e = TakeSettingsError();
    if (!e.empty()) LogMessage(e.c_str(), LOG_ERROR);
}

// Registry strings are read into 260 bytes with their terminating NUL.
constexpr size_t kStringBuffer = 260;

}  // namespace

int WriteProfileInt(int32_t value, const char* section, const char* name) {
    SSettingValue v;
    v.type = SETTING_DWORD;
    // The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF, and the cast back in
    // ReadProfileInt gives -1 again.
    v.dword = static_cast<uint32_t>(value);
    bool ok = WriteSetting(section, name, v);
    ReportStoreProblem();
    return ok ? 1 : 0;
}

int32_t ReadProfileInt(const char* section, const char* name, int32_t def) {
    SSettingValue v;
    bool found = ReadSetting(section, name, v);
    // Runs before the result is judged, so a store error is logged even when the caller just gets
    // the default.
    ReportStoreProblem();
    return found && v.type == SETTING_DWORD ? static_cast<int32_t>(v.dword) : def;
}

std::string ReadProfileString(const char* name, const char* def) {
    SSettingValue v;
    bool found = ReadSetting(GLOBAL_SETTINGS, name, v);
    ReportStoreProblem();
    // A text of 259 characters fits with its NUL; one of 260 is rejected whole and gives the
    // default, not a shortened text.
    if (found && v.type == SETTING_STRING && v.text.size() < kStringBuffer) return v.text;
    return def ? def : "";
}

int WriteProfileString(const char* text, const char* name) {
    if (!text) {
        std::string line = "Attempt to write a NULL profile string to registry ";
        // Appending a null pointer to a std::string is undefined, so a null name is logged as
        // empty.
        line += name ? name : "";
        line += ' ';
        line += GLOBAL_SETTINGS;
        LogMessage(line.c_str(), LOG_ERROR);
        return 0;
    }
    SSettingValue v;
    v.type = SETTING_STRING;
    v.text = text;
    bool ok = WriteSetting(GLOBAL_SETTINGS, name, v);
    ReportStoreProblem();
    return ok ? 1 : 0;
}

void LoadEngineSettings() {
    const char* g = GLOBAL_SETTINGS;
    ShadowMode = static_cast<int16_t>(ReadProfileInt(g, "ShadowMode", 3));
    ShaderMode = ReadProfileInt(g, "ShaderMode", 0);
    RenderFlags = ReadProfileInt(g, "RenderFlags", 1);
    Windowed = ReadProfileInt(g, "Windowed", 1);
    ShowSplines = ReadProfileInt(g, "ShowSplines", 0);
    ShowWaypoints = ReadProfileInt(g, "ShowWaypoints", 0);
    DragWaypoints = ReadProfileInt(g, "DragWaypoints", 0);
    ShowLights = ReadProfileInt(g, "ShowLights", 0);
    DragLights = ReadProfileInt(g, "DragLights", 0);
    ShowSoundObjects = ReadProfileInt(g, "ShowSoundObjects", 0);
    DragSoundObjects = ReadProfileInt(g, "DragSoundObjects", 0);
    HaltTextureThread = ReadProfileInt(g, "HaltTextureThread", 0);
    TextureQuality = static_cast<int16_t>(ReadProfileInt(g, "TextureQuality", 0));
    // The percentage is unsigned; a factor outside the options screen's range
    // (a stored 0 would give a white screen) is clamped to it.
    GammaFactor =
        ClampGamma(static_cast<float>(static_cast<uint32_t>(ReadProfileInt(g, "Gamma", 100))) / 100.0f);
}

// With the percentage read as unsigned, a stored 150 gives 1.5 and is kept, 0 gives 0.25, and -1
// becomes about 42.9 million and ends at 5.0.
float ClampGamma(float factor) {
    // The negated test also catches NaN, for which every comparison is false; a plain "less than"
    // would let it through.
    if (!(factor >= MIN_GAMMA)) return MIN_GAMMA;
    return factor > MAX_GAMMA ? MAX_GAMMA : factor;
}

void SaveEngineSettings() {
    const char* g = GLOBAL_SETTINGS;
    WriteProfileInt(RenderFlags, g, "RenderFlags");
    WriteProfileInt(ShadowMode, g, "ShadowMode");
    WriteProfileInt(ShaderMode, g, "ShaderMode");
    WriteProfileInt(DeveloperControls, g, "DeveloperControls");
    WriteProfileInt(Windowed, g, "Windowed");
    WriteProfileInt(ShowSplines, g, "ShowSplines");
    WriteProfileInt(ShowWaypoints, g, "ShowWaypoints");
    WriteProfileInt(DragWaypoints, g, "DragWaypoints");
    WriteProfileInt(ShowLights, g, "ShowLights");
    WriteProfileInt(DragLights, g, "DragLights");
    WriteProfileInt(ShowSoundObjects, g, "ShowSoundObjects");
    WriteProfileInt(DragSoundObjects, g, "DragSoundObjects");
    WriteProfileInt(HaltTextureThread, g, "HaltTextureThread");
    WriteProfileInt(TextureQuality, g, "TextureQuality");
    WriteProfileInt(static_cast<int32_t>(GammaFactor * 100.0f), g, "Gamma");
}

void LoadWindowRect(RECT& rect) {
    const char* g = GLOBAL_SETTINGS;
    rect.left = ReadProfileInt(g, "WindowLeft", 0);
    rect.top = ReadProfileInt(g, "WindowTop", 0);
    rect.right = ReadProfileInt(g, "WindowRight", 1024);
    rect.bottom = ReadProfileInt(g, "WindowBottom", 768);
    // Negative edges are accepted as long as the width and height are positive. On this path
    // Windowed keeps the value it already had.
    if (rect.left < rect.right && rect.top < rect.bottom) return;
    Windowed = 1;
    rect = {0, 0, 1024, 768};
    LogMessage("Bad window coords loaded from registry. Built default window.", LOG_ERROR);
}

void SaveWindowRect(const RECT& rect) {
    const char* g = GLOBAL_SETTINGS;
    // Each edge is limited on its own, so a window from -100 to 924 is saved as 0 to 924, narrower
    // than it was. One wholly left of 0 is saved with left and right both 0, and the next load
    // builds the default window.
    WriteProfileInt(rect.left < 0 ? 0 : rect.left, g, "WindowLeft");
    WriteProfileInt(rect.top < 0 ? 0 : rect.top, g, "WindowTop");
    WriteProfileInt(rect.right < 0 ? 0 : rect.right, g, "WindowRight");
    WriteProfileInt(rect.bottom < 0 ? 0 : rect.bottom, g, "WindowBottom");
}

float ReadVolumeSetting(const char* name) {
    float v = static_cast<float>(ReadProfileInt(GLOBAL_SETTINGS, name, 100)) / 100.0f;
    if (v <= 0.65f) v = 0.65f;
    if (v >= 1.0f) v = 1.0f;
    return v;
}

void WriteVolumeSetting(const char* name, float factor) {
    // The factor is not clamped here: 0.5 is stored as 50, and ReadVolumeSetting raises it to
    // 0.65.
    WriteProfileInt(static_cast<int32_t>(factor * 100.0f), GLOBAL_SETTINGS, name);
}
