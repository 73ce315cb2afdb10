/*
 * Turns keyboard, mouse and pad changes into events for DispatchInput. Once a frame Update
 * compares the keyboard and the pad with the states kept from the previous poll and sends events
 * for the differences, while motion, double-clicks, the wheel and typed characters come from
 * window messages. The kept states, remembered modifier bits and mouse position are file-wide
 * variables, not members, and the saved pad state also answers the queries at the end.
 * LoadControls fills KeyMap by name from the configuration file and has to run before tools copy
 * codes from it.
 */
#include "engine/core/UserControls.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Tool.h"
#include "engine/core/XMLDocument.h"
#include "platform/Boxes.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/Strings.h"

// The index of a name is its slot number, so the order must match the KEY_ enum. The file's
// element names are compared with these without regard to case.
const char* const KeyMapSlotNames[KEY_MAP_SLOTS] = {
    "PrimarySelectKeyboardMouse",
    "SecondarySelectKeyboardMouse",
    "RTSStrafeLeftKeyboardMouse",
    "RTSStrafeRightKeyboardMouse",
    "RTSStrafeForwardKeyboardMouse",
    "RTSStrafeBackKeyboardMouse",
    "FPSMoveLeftKeyboardMouse",
    "FPSMoveRightKeyboardMouse",
    "FPSMoveForwardKeyboardMouse",
    "FPSMoveBackKeyboardMouse",
    "AltFPSMoveLeftKeyboardMouse",
    "AltFPSMoveRightKeyboardMouse",
    "AltFPSMoveForwardKeyboardMouse",
    "AltFPSMoveBackKeyboardMouse",
    "FPSPrimaryFireKeyboardMouse",
    "FPSSecondaryFireKeyboardMouse",
    "FPSJumpKeyboardMouse",
    "FPSStartKeyboardMouse",
    "FPSActionKeyboardMouse",
    "FPSMoveLeftController",
    "FPSMoveRightController",
    "FPSMoveForwardController",
    "FPSMoveBackController",
    "AltFPSMoveLeftController",
    "AltFPSMoveRightController",
    "AltFPSMoveForwardController",
    "AltFPSMoveBackController",
    "FPSMoveForwardLeftController",
    "FPSMoveForwardRightController",
    "FPSMoveBackLeftController",
    "FPSMoveBackRightController",
    "FPSPrimaryFireController",
    "FPSSecondaryFireController",
    "FPSJumpController",
    "FPSRotateLeftController",
    "FPSRotateRightController",
    "FPSRotateUpController",
    "FPSRotateDownController",
    "FPSStartController",
    "FPSActionController",
    "RotateLeftKeyboardMouse",
    "RotateRightKeyboardMouse",
};

// Eight slots have a default; the remaining 34 are 0, the code of "Not Assigned".
const int32_t KeyMapDefaults[KEY_MAP_SLOTS] = {VK_LBUTTON, VK_RBUTTON, VK_LEFT,   VK_RIGHT,
                                               VK_UP,      VK_DOWN,    VK_INSERT, VK_HOME};

int32_t KeyMap[KEY_MAP_SLOTS] = {VK_LBUTTON, VK_RBUTTON, VK_LEFT,   VK_RIGHT,
                                 VK_UP,      VK_DOWN,    VK_INSERT, VK_HOME};
uint32_t CurrentModifierBits = 0;
CUserControls* UserControls = nullptr;

namespace {

constexpr const char* CONTROLS_FILE = "Controls.cfg";
constexpr int32_t AXIS_RANGE = 1000;
constexpr int32_t AXIS_DEAD_ZONE = 500;  // five per cent
constexpr int32_t HAT_CENTRED = -1;
// Hundredths of a degree, clockwise from up. Index d pairs with the direction code J(45 + d): 9000
// is index 2, so it gives J(47), "D PAD RIGHT".
constexpr int32_t HAT_ANGLES[8] = {0, 4500, 9000, 13500, 18000, 22500, 27000, 31500};

uint8_t g_lastKeys[256];
// Modifier bits at the time of the press, one entry per key, pad button and hat, for use by the
// matching release.
uint32_t g_keyBits[256];
uint32_t g_buttonBits[32];
uint32_t g_hatBits[4];
POINT g_mousePosition{0, 0};
SJoystickState g_lastPad;
// Keeps the last direction while the hat is centred, so the release can name it.
int32_t g_lastHatDirection[4];

SJoystickState ZeroPadState() {
    SJoystickState s;
    for (int32_t& hat : s.hats) hat = 0;  // the start state is all zero, hats too
    return s;
}

struct SKeyName {
    const char* name;
    int32_t code;
};

// Puts the number of the pad input above the low 16 bits, apart from the virtual keys 0 to 255:
// J(1) is 65536.
constexpr int32_t J(int n) {
    return n << INPUT_JOYSTICK_SHIFT;
}

// The names of "Controls.cfg", in the order they are compared.
const SKeyName KEY_NAMES[] = {
    {"Not Assigned", 0},
    {"F1", 0x70},
    {"F2", 0x71},
    {"F3", 0x72},
    {"F4", 0x73},
    {"F5", 0x74},
    {"F6", 0x75},
    {"F7", 0x76},
    {"F8", 0x77},
    {"F9", 0x78},
    {"F10", 0x79},
    {"F11", 0x7A},
    {"F12", 0x7B},
    {"D PAD UP", J(45)},
    {"D PAD DOWN", J(49)},
    {"D PAD LEFT", J(51)},
    {"D PAD RIGHT", J(47)},
    {"D PAD UP LEFT", J(52)},
    {"D PAD UP RIGHT", J(46)},
    {"D PAD DOWN LEFT", J(50)},
    {"D PAD DOWN RIGHT", J(48)},
    {"X ROT", J(4)},
    {"Y ROT", J(5)},
    {"Z ROT", J(6)},
    {"X AXIS", J(1)},
    {"Y AXIS", J(2)},
    {"Z AXIS", J(3)},
    {"UP ARROW", VK_UP},
    {"DOWN ARROW", VK_DOWN},
    {"LEFT ARROW", VK_LEFT},
    {"RIGHT ARROW", VK_RIGHT},
    {"SHIFT", VK_SHIFT},
    {"BACKSPACE", VK_BACK},
    {"TAB", VK_TAB},
    {"CONTROL", VK_CONTROL},
    {"ESC", VK_ESCAPE},
    {"SPACE", VK_SPACE},
    {"SEMI", VK_OEM_1},
    {"F SLASH", VK_OEM_2},
    {"TILDE", VK_OEM_3},
    {"L BRACKET", VK_OEM_4},
    {"B SLASH", VK_OEM_5},
    {"R BRACKET", VK_OEM_6},
    {"APOST", VK_OEM_7},
    {"COMMA", VK_OEM_COMMA},
    {"PERIOD", VK_OEM_PERIOD},
    {"PLUS", VK_OEM_PLUS},
    {"MINUS", VK_OEM_MINUS},
    {"ENTER", VK_RETURN},
    {"INSERT", VK_INSERT},
    {"DELETE", VK_DELETE},
    {"HOME", VK_HOME},
    {"END", VK_END},
    {"PAGE UP", VK_PRIOR},
    {"PAGE_DOWN", VK_NEXT},
    {"CAPS LOCK", VK_CAPITAL},
    {"ALT", VK_MENU},
    {"PRINT SCR", VK_SNAPSHOT},
    {"SCROLL LOCK", VK_SCROLL},
    {"NUM LOCK", VK_NUMLOCK},
    {"NUM PAD 0", 0x60},
    {"NUM PAD 1", 0x61},
    {"NUM PAD 2", 0x62},
    {"NUM PAD 3", 0x63},
    {"NUM PAD 4", 0x64},
    {"NUM PAD 5", 0x65},
    {"NUM PAD 6", 0x66},
    {"NUM PAD 7", 0x67},
    {"NUM PAD 8", 0x68},
    {"NUM PAD 9", 0x69},
    {"ADD", VK_ADD},
    {"SUBTRACT", VK_SUBTRACT},
    {"DECIMAL", VK_DECIMAL},
    {"MULTIPLY", VK_MULTIPLY},
    {"DIVIDE", VK_DIVIDE},
    {"PAUSE", VK_PAUSE},
    {"LEFT MOUSE", VK_LBUTTON},
    {"RIGHT MOUSE", VK_RBUTTON},
    {"MIDDLE MOUSE", VK_MBUTTON},
    {"BUTTON 0", J(13)},
    {"BUTTON 1", J(14)},
    {"BUTTON 2", J(15)},
    {"BUTTON 3", J(16)},
    {"BUTTON 4", J(17)},
    {"BUTTON 5", J(18)},
    {"BUTTON 6", J(19)},
    {"BUTTON 7", J(20)},
    {"BUTTON 8", J(21)},
    {"BUTTON 9", J(22)},
    {"BUTTON 10", J(23)},
    {"BUTTON 11", J(24)},
};
static_assert(std::size(KEY_NAMES) == 91);

void ControlsFileError(const std::string& text) {
    ShowMessageBox(MB_OK, text.c_str(), nullptr, "Controls File Error");
    LogMessage(text.c_str(), LOG_ERROR);
}

std::string Format(const char* format, const char* a, const char* b = "") {
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

uint32_t ModifierBits(const uint8_t keys[256]) {
    // The high bit of a key's byte means held down. Caps Lock therefore counts while the key is
    // held, not while it is toggled on, which is the low bit.
    uint32_t bits = 0;
    if (keys[VK_CONTROL] & 0x80) bits |= INPUT_FLAG_CTRL;
    if (keys[VK_SHIFT] & 0x80) bits |= INPUT_FLAG_SHIFT;
    if (keys[VK_MENU] & 0x80) bits |= INPUT_FLAG_ALT;
    if (keys[VK_CAPITAL] & 0x80) bits |= INPUT_FLAG_CAPS_LOCK;
    if (keys[VK_MBUTTON] & 0x80) bits |= INPUT_FLAG_MIDDLE_BUTTON;
    if (keys[VK_LBUTTON] & 0x80) bits |= INPUT_FLAG_LEFT_BUTTON;
    if (keys[VK_RBUTTON] & 0x80) bits |= INPUT_FLAG_RIGHT_BUTTON;
    return bits;
}

SInputEvent PollEvent(uint32_t code, uint32_t kind, uint32_t flags) {
    SInputEvent e;
    e.code = code;
    e.kind = kind;
    e.flags = flags;
    e.x = g_mousePosition.x;
    e.y = g_mousePosition.y;
    return e;
}

// A press remembers the bits it was made with; its release carries them again,
// so letting Ctrl go first still releases Ctrl+X.
SInputEvent PressOrRelease(uint32_t code, bool down, uint32_t* remembered) {
    if (down) {
        *remembered = CurrentModifierBits;
        return PollEvent(code, INPUT_KIND_DOWN, CurrentModifierBits | INPUT_FLAG_PRESS);
    }
    return PollEvent(code, INPUT_KIND_UP, *remembered | INPUT_FLAG_RELEASE);
}

void DispatchPadEvent(const SInputEvent& e) {
    JoystickInUse = 1;
    DispatchInput(e);
}

bool HasInputFocus() {
    // The capture counts too, so a drag that holds the mouse still gets its release.
    return MainWindow && (GetFocus() == MainWindow || GetCapture() == MainWindow);
}

}  // namespace

void ResetInputState() {
    std::memset(g_lastKeys, 0, sizeof g_lastKeys);
    std::memset(g_keyBits, 0, sizeof g_keyBits);
    std::memset(g_buttonBits, 0, sizeof g_buttonBits);
    std::memset(g_hatBits, 0, sizeof g_hatBits);
    g_mousePosition = POINT{0, 0};
    g_lastPad = ZeroPadState();
    // Needed because 0 is the angle of up, while HAT_CENTRED matches none of the angles.
    for (int32_t& d : g_lastHatDirection) d = HAT_CENTRED;
    CurrentModifierBits = 0;
}

namespace {
// Applies the start state at program start. It stands after the variables above because objects in
// one file are constructed in order, and g_lastPad must exist before it is reset.
struct SInputStateInit {
    SInputStateInit() { ResetInputState(); }
} g_inputStateInit;
}  // namespace

CUserControls::CUserControls() {
    UserControls = this;
    m_PadService = InitJoysticks();
    // Without the pad service the object still serves keyboard and mouse; m_PadService stays false
    // and AcquireJoystick returns at once.
    if (!m_PadService) {
        ShowMessageBox(MB_OK, "ERROR: DirectInput initialization failed.", nullptr, "CUserControls Error");
        return;
    }
    AcquireJoystick();
}

CUserControls::~CUserControls() {
    CloseJoystick(m_Joystick);
    m_Joystick = nullptr;
    m_Controllers.clear();
    m_InUse = -1;
    if (m_PadService) ShutdownJoysticks();
    if (UserControls == this) UserControls = nullptr;
}

void CUserControls::AcquireJoystick() {
    if (!m_PadService) return;
    // PORT: a pad that was unplugged is let go here (the device change of its
    // unplugging calls this), so the pad plugged in again, which the system
    // lists as a new device, is taken at its own device change.
    if (m_Joystick && !JoystickAttached(m_Joystick)) m_Controllers.clear();
    // An unplugged pad has had its list cleared just above, which lets it get past this test and
    // be closed.
    if (m_Joystick && !m_Controllers.empty()) return;  // the pad in use stays
    if (m_Joystick) {
        CloseJoystick(m_Joystick);
        m_Joystick = nullptr;
    }
    m_Controllers.clear();
    // Inserting at the front reverses the order: ids listed as 3, 5, 7 are tried as 7, 5, 3.
    for (int32_t id : EnumerateJoysticks()) m_Controllers.insert(m_Controllers.begin(), id);
    m_InUse = -1;
    for (size_t i = 0; i < m_Controllers.size() && !m_Joystick; ++i) {
        SJoystick* pad = OpenJoystick(m_Controllers[i]);
        // A pad must open and accept the settings for all six axes, or it is given up and the next
        // one is tried. The later divisions by AXIS_RANGE rely on the range set here.
        bool ok = pad != nullptr;
        for (int axis = 0; ok && axis < 6; ++axis)
            ok = SetJoystickAxis(pad, axis, -AXIS_RANGE, AXIS_RANGE, AXIS_DEAD_ZONE);
        if (!ok) {
            CloseJoystick(pad);
            continue;
        }
        m_Joystick = pad;
        m_InUse = static_cast<int>(i);
    }
    LogMessage(m_Joystick ? "Joystick detected" : "No joystick detected", LOG_GENERIC);
}

void CUserControls::Update() {
    // Without focus the kept states stay as they are, so a key released meanwhile is reported at
    // the next poll with focus.
    if (!HasInputFocus()) return;
    uint8_t keys[256];
    GetKeyboardState(keys);
    // Refreshed before the events go out, so Ctrl and X pressed within one frame both carry the
    // Ctrl flag, whichever is handled first.
    CurrentModifierBits = ModifierBits(keys);
    if (std::memcmp(keys, g_lastKeys, sizeof keys) != 0) {
        for (int vk = 0; vk < 256; ++vk) {
            bool down = (keys[vk] & 0x80) != 0;
            // The bytes may differ in the toggle bit alone; a change of the high bit is what
            // counts as a press or release.
            if (down == ((g_lastKeys[vk] & 0x80) != 0)) continue;
            JoystickInUse = 0;
            DispatchInput(PressOrRelease(static_cast<uint32_t>(vk), down, &g_keyBits[vk]));
        }
        std::memcpy(g_lastKeys, keys, sizeof keys);
    }
    if (m_Joystick) PollJoystick();
}

void CUserControls::PollJoystick() {
    if (!::PollJoystick(m_Joystick)) {
        ShowMessageBox(MB_OK, "Joystick unplugged", nullptr, "CUserControls ERROR");
        return;
    }
    SJoystickState pad;
    if (!ReadJoystickState(m_Joystick, &pad)) {
        // The device lost: take it again and read once more.
        if (!::PollJoystick(m_Joystick) || !ReadJoystickState(m_Joystick, &pad)) return;
    }
    if (pad == g_lastPad) return;
    for (int axis = 0; axis < 6; ++axis) {
        if (pad.axes[axis] == g_lastPad.axes[axis]) continue;
        SInputEvent e = PollEvent(J(1 + axis), INPUT_KIND_AXIS, CurrentModifierBits);
        e.axisValue = static_cast<float>(pad.axes[axis]) / AXIS_RANGE;
        DispatchPadEvent(e);
    }
    for (int hat = 0; hat < 4; ++hat) {
        int32_t value = pad.hats[hat];
        if (value == g_lastPad.hats[hat]) continue;
        SInputEvent e = PollEvent(J(9 + hat), INPUT_KIND_HAT, CurrentModifierBits);
        e.hatValue = value;
        DispatchPadEvent(e);
        // A hat sends two events: its raw value, then a press or release of a direction. Moving to
        // 9000 presses J(47); centring gives -1, leaves g_lastHatDirection at 9000 and so releases
        // J(47). Until a direction has been seen, the hat's own code J(9 + hat) is used.
        bool down = value != HAT_CENTRED;
        if (down) g_lastHatDirection[hat] = value;
        uint32_t code = J(9 + hat);
        for (int d = 0; d < 8; ++d)
            if (g_lastHatDirection[hat] == HAT_ANGLES[d]) code = J(45 + d);
        DispatchPadEvent(PressOrRelease(code, down, &g_hatBits[hat]));
    }
    for (int button = 0; button < 32; ++button) {
        bool down = (pad.buttons[button] & 0x80) != 0;
        if (down == ((g_lastPad.buttons[button] & 0x80) != 0)) continue;
        DispatchPadEvent(PressOrRelease(J(13 + button), down, &g_buttonBits[button]));
    }
    // Stored last, so a handler that calls IsButtonPressed or GetAxisValue during these events
    // still gets the state of the previous poll.
    g_lastPad = pad;
}

void CUserControls::OnWindowMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
    bool mouse = message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
    if (mouse || message == WM_MOUSEWHEEL)
        g_mousePosition = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_MOUSEMOVE: {
            POINT p;
            // Windows can send this message without any motion, so the screen position decides.
            if (!GetCursorPos(&p) || (p.x == m_LastCursor.x && p.y == m_LastCursor.y)) return;
            SInputEvent e = PollEvent(INPUT_CODE_MOUSE_MOVE, INPUT_KIND_MOVE, CurrentModifierBits);
            e.dx = p.x - m_LastCursor.x;
            e.dy = p.y - m_LastCursor.y;
            DispatchInput(e);
            // Read again because a handler may have moved the cursor, for example to re-centre it,
            // and that jump must not count as motion next time.
            if (GetCursorPos(&p)) m_LastCursor = p;
            return;
        }
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: {
            uint32_t code =
                message == WM_LBUTTONDBLCLK ? INPUT_CODE_LEFT_DOUBLE_CLICK : INPUT_CODE_RIGHT_DOUBLE_CLICK;
            JoystickInUse = 0;
            DispatchInput(PollEvent(code, INPUT_KIND_DOUBLE_CLICK, CurrentModifierBits));
            return;
        }
        case WM_MOUSEWHEEL: {
            // The sign of the wheel delta picks the kind, positive being away from the user; its
            // size is not passed on.
            uint32_t kind =
                GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? INPUT_KIND_WHEEL_FORWARD : INPUT_KIND_WHEEL_BACK;
            JoystickInUse = 0;
            DispatchInput(PollEvent(INPUT_CODE_WHEEL, kind, CurrentModifierBits));
            return;
        }
        case WM_KEYDOWN:
        case WM_CHAR: {
            SInputEvent e;
            e.code = message == WM_KEYDOWN ? INPUT_CODE_KEY_DOWN : INPUT_CODE_CHARACTER;
            e.kind = INPUT_KIND_DOWN;
            e.flags = CurrentModifierBits | INPUT_FLAG_PRESS;
            // wParam holds the virtual key for WM_KEYDOWN and the character for WM_CHAR, so a tool
            // has to read this field according to the event's code. No release is sent on this
            // path.
            e.character = static_cast<uint32_t>(wParam);
            DispatchInput(e);
            return;
        }
        default:
            return;  // buttons come from the poll
    }
}

CUserControls* CreateUserControls() {
    if (UserControls) return nullptr;
    return new CUserControls;
}

bool UserControlsExist() {
    return UserControls != nullptr;
}

void UpdateUserControls() {
    if (UserControls) UserControls->Update();
}

void AcquireJoystick() {
    if (UserControls) UserControls->AcquireJoystick();
}

void UserControlsOnWindowMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (UserControls) UserControls->OnWindowMessage(message, wParam, lParam);
}

void DestroyUserControls() {
    delete UserControls;
}

int32_t KeyCodeFromName(const char* key, const char* fileName) {
    if (!key) key = "";
    for (const SKeyName& k : KEY_NAMES)
        if (CompareNoCase(k.name, key) == 0) return k.code;
    // Virtual key codes of capital letters and digits equal their ASCII codes, so "A" gives 65
    // without a table entry.
    if (key[0] && !key[1]) return static_cast<unsigned char>(key[0]);
    ControlsFileError(Format("in %s, %s is an unrecognized key.", fileName, key));
    return -1;
}

void LoadControlsFrom(const char* fileName) {
    // The defaults go in first, so they remain when the file cannot be loaded or does not name a
    // slot.
    std::memcpy(KeyMap, KeyMapDefaults, sizeof KeyMap);
    CXMLDocument document;
    if (document.Load(fileName) != XML_OK) {
        ControlsFileError(Format("Cannot locate %s.", fileName));
        return;
    }
    XMLNode root = CXMLDocument::GetRootElement(document.GetDocument());
    for (XMLNode child = root.FirstChild(); child; child = child.NextSibling()) {
        const char* name = child.GetName();
        int slot = 0;
        while (slot < KEY_MAP_SLOTS && CompareNoCase(KeyMapSlotNames[slot], name) != 0) ++slot;
        if (slot == KEY_MAP_SLOTS) {
            ControlsFileError(Format("In %s, %s is an unrecognized event.", fileName, name));
            continue;
        }
        char key[260] = "";
        if (child.IsElement()) CXMLDocument::GetKeyAttribute(child, key);
        // A later entry for the same slot replaces an earlier one. An unknown key leaves -1 in the
        // slot, which the queries below answer as up or 0.
        KeyMap[slot] = KeyCodeFromName(key, fileName);
    }
}

void LoadControls() {
    LoadControlsFrom(CONTROLS_FILE);
}

// PORT: the three queries below answer a code of the wrong kind (a slot bound to
// something else, or left unrecognized, which the key map reported when it was
// read) as up or 0 without a box: they run every frame.
int IsKeyPressed(int slot) {
    if (slot < 0 || slot >= KEY_MAP_SLOTS) return 0;
    int32_t code = KeyMap[slot];
    // Pad codes, which start at J(1), the 0 of an unassigned slot and the -1 of an unrecognized
    // key are answered as up here.
    if (code <= 0 || code > 255) return 0;
    return (GetAsyncKeyState(code) & 0x80) ? 0x80 : 0;
}

bool IsButtonPressed(int32_t code) {
    // Hat 0 must stand at exactly this direction: at 4500, which is up-right, both up and right
    // answer false.
    for (int d = 0; d < 8; ++d)
        if (code == HAT_ANGLES[d] || code == J(45 + d)) return g_lastPad.hats[0] == HAT_ANGLES[d];
    // A plain number is a button index from 1. The number 0 is the angle of up and was answered
    // above, so button 0 is reached by J(13).
    if (code > 0 && code <= 31) return (g_lastPad.buttons[code] & 0x80) != 0;
    // The low 16 bits must be clear, which rejects values that lie between two codes. J(14) reads
    // buttons[1].
    if (code >= J(13) && code <= J(44) && (code & 0xFFFF) == 0)
        return (g_lastPad.buttons[(code >> INPUT_JOYSTICK_SHIFT) - 13] & 0x80) != 0;
    return false;
}

float GetAxisValue(int32_t code) {
    // J(1) to J(6) select axes 0 to 5. With a raw value of -500 on axis 1, J(2) gives -0.5.
    if (code >= J(1) && code <= J(6) && (code & 0xFFFF) == 0)
        return static_cast<float>(g_lastPad.axes[(code >> INPUT_JOYSTICK_SHIFT) - 1]) / AXIS_RANGE;
    return 0.0f;
}
