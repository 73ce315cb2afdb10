/*
 * Checks the translation of SDL scancodes into Windows virtual-key codes against a table, and then
 * the folding of left and right modifier keys into their generic codes. The two are separate
 * steps: the first keeps the sides apart, the second joins them.
 */
#include "platform/VirtualKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Every keyboard key the key map can name, from the display layer's key.
TEST(VirtualKeys, KeysOfTheKeyMap) {
    // Letters and digits have their ASCII value as code, so A gives 0x41. The keypad digits stay
    // apart from the digit row, 0x61 against 0x31 for the 1, while both Enter keys share 0x0D and
    // cannot be told apart afterwards. A code of 0 means that the key has no translation, as with
    // the mute key.
    struct Case {
        SDL_Scancode scancode;
        uint32_t vk;
    } cases[] = {
        {SDL_SCANCODE_F1, 0x70},
        {SDL_SCANCODE_F12, 0x7B},
        {SDL_SCANCODE_UP, 0x26},
        {SDL_SCANCODE_DOWN, 0x28},
        {SDL_SCANCODE_LEFT, 0x25},
        {SDL_SCANCODE_RIGHT, 0x27},
        {SDL_SCANCODE_LSHIFT, 0xA0},
        {SDL_SCANCODE_RSHIFT, 0xA1},
        {SDL_SCANCODE_LCTRL, 0xA2},
        {SDL_SCANCODE_RCTRL, 0xA3},
        {SDL_SCANCODE_LALT, 0xA4},
        {SDL_SCANCODE_BACKSPACE, 0x08},
        {SDL_SCANCODE_TAB, 0x09},
        {SDL_SCANCODE_ESCAPE, 0x1B},
        {SDL_SCANCODE_SPACE, 0x20},
        {SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDL_SCANCODE_SLASH, 0xBF},
        {SDL_SCANCODE_GRAVE, 0xC0},
        {SDL_SCANCODE_LEFTBRACKET, 0xDB},
        {SDL_SCANCODE_BACKSLASH, 0xDC},
        {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
        {SDL_SCANCODE_APOSTROPHE, 0xDE},
        {SDL_SCANCODE_COMMA, 0xBC},
        {SDL_SCANCODE_PERIOD, 0xBE},
        {SDL_SCANCODE_EQUALS, 0xBB},
        {SDL_SCANCODE_MINUS, 0xBD},
        {SDL_SCANCODE_RETURN, 0x0D},
        {SDL_SCANCODE_KP_ENTER, 0x0D},
        {SDL_SCANCODE_INSERT, 0x2D},
        {SDL_SCANCODE_DELETE, 0x2E},
        {SDL_SCANCODE_HOME, 0x24},
        {SDL_SCANCODE_END, 0x23},
        {SDL_SCANCODE_PAGEUP, 0x21},
        {SDL_SCANCODE_PAGEDOWN, 0x22},
        {SDL_SCANCODE_CAPSLOCK, 0x14},
        {SDL_SCANCODE_PRINTSCREEN, 0x2C},
        {SDL_SCANCODE_SCROLLLOCK, 0x91},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
        {SDL_SCANCODE_KP_0, 0x60},
        {SDL_SCANCODE_KP_1, 0x61},
        {SDL_SCANCODE_KP_9, 0x69},
        {SDL_SCANCODE_KP_PLUS, 0x6B},
        {SDL_SCANCODE_KP_MINUS, 0x6D},
        {SDL_SCANCODE_KP_PERIOD, 0x6E},
        {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
        {SDL_SCANCODE_KP_DIVIDE, 0x6F},
        {SDL_SCANCODE_PAUSE, 0x13},
        {SDL_SCANCODE_A, 'A'},
        {SDL_SCANCODE_Z, 'Z'},
        {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_9, '9'},
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_MUTE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.vk) << SDL_GetScancodeName(c.scancode);
    // Covers the scancodes missing from the table too, including unassigned ones: the result must
    // fit in a byte, so that it can index a table of 256 key states.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) EXPECT_LE(VirtualKeyFromScancode(s), 255u) << s;
}

// Left shift arrives from the scancode table as 0xA0 and becomes VK_SHIFT, 0x10. Codes that are
// not sided modifiers, such as 'A', pass through unchanged.
TEST(VirtualKeys, GenericModifiers) {
    EXPECT_EQ(GenericVirtualKey(VK_LSHIFT), VK_SHIFT);
    EXPECT_EQ(GenericVirtualKey(VK_RCONTROL), VK_CONTROL);
    EXPECT_EQ(GenericVirtualKey(VK_RMENU), VK_MENU);
    EXPECT_EQ(GenericVirtualKey('A'), 'A');
}

}  // namespace
