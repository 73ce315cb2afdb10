#pragma once
// Object type numbers (what GetObjectType answers), their names, and the class-family
// bits (what GetClassFlags answers). The type number is also a tool type for the
// tool factory, a camera mode and the second parameter of WM_DELETE_OBJECT.
// Numbers not listed here are reserved: no class answers them, but each still has a
// name, so that any number 0..249 prints one.

#include <cstdint>

enum ObjectType : uint32_t {
    GAME_OBJECT = 0,
    CAMERA = 1,
    TIMER = 2,
    TEXT = 3,
    SKYDOME = 4,
    WAYPOINT = 5,
    SPLINE = 6,
    RAMP = 7,
    RAMP_TARGET = 8,
    MODEL_INSTANCE = 9,
    CAMERA_CONTROLLER_CLASS = 10,
    CC_FIXED_CHASE = 11,
    XREF = 12,
    DEBUG_TEXT = 13,
    TOOL_DEVELOPER_INPUT = 14,
    TOOL_SELECT = 15,
    SPRITE_SEQUENCER = 17,
    CC_LOOK_AT = 18,
    CC_TRACKING = 19,
    SOUND_OBJECT = 22,
    GUI_STATS = 23,
    LIGHT = 24,
    GUI_BASE = 26,
    TOOL_GUI = 27,
    GUI_BUTTON = 28,
    GUI_TEXT_LIST = 29,
    CC_POINT_TO_POINT = 30,
    GUI_TEXT = 34,
    GUI_LIST_BASE = 35,
    GUI_MESSAGE_BOX = 36,
    CUSTOM_CURSOR = 47,
    TOOL_MESSAGE_BOX = 48,
    CC_TOP_VIEW = 54,
    GUI_INTRO = 55,
    PARTICLE_SYSTEM = 56,
    TERRAIN_TILE = 58,
    TERRAIN_PATCH = 59,
    GUI_ROLLOVER = 75,
    GUI_HELP = 77,
    MOVIE_SURFACE_PLAYER = 78,
    CC_FIRST_PERSON = 79,
    TOOL_CC_FIRST_PERSON = 80,
    GUI_LOGIN = 82,
    GUI_EDIT_CONTROL = 83,
    TOOL_EDIT_CONTROL = 84,
    TOOL_CC_THIRD_PERSON = 89,
    CC_THIRD_PERSON = 90,
    GUI_PAUSED = 91,
    GUI_CREATE_ACCOUNT = 97,
    GUI_H_SLIDER = 104,
    GUI_H_THUMB = 105,
    GUI_V_SLIDER = 106,
    GUI_V_THUMB = 107,
    GUI_THUMB = 108,
    GUI_SLIDER = 109,
    SOUND_BUFFER = 127,
    MUSIC_MANAGER = 128,
    TOOL_LOADING_SCREEN = 134,
    GUI_GAME_BOARD = 163,
    GUI_SHIP = 164,
    TOOL_SHIP = 165,
    MP3 = 166,
    GUI_EYE = 167,
    GUI_HUD = 168,
    GUI_BOARD_TILE = 169,
    GUI_SPHERE = 170,
    GUI_SCORE_TEXT = 171,
    GUI_RETICLE = 172,
    GUI_HIGH_SCORES = 173,
    GUI_GAME_MANAGER = 175,
    GUI_ACHIEVEMENT = 176,
    TEXTURE_OBJECT = 177,
    GUI_EXPLOSION = 178,
    GUI_SCORE_MULTIPLIER = 179,
    GUI_BOMB = 180,
    GUI_PICKUP = 182,
    GUI_BACKGROUND = 183,
    GUI_MAIN_MENU = 184,
    GUI_MENU_ITEM = 185,
    GUI_SPAWN = 186,
    GUI_OPTIONS = 187,
    GUI_CHECK_BOX = 188,
    GUI_WEAPON_BASE = 189,
    GUI_WEAPON_XENOMORPH = 190,
    GUI_WEAPON_CATALYTIC = 191,
    GUI_WEAPON_EUGENIC = 192,
    GUI_SPIKE = 193,
    COLLISION_OBJECT = 194,
    GUI_GAME_MANUAL = 195,
    GUI_MANUAL_PAGE = 196,
    GUI_NEWS = 197,
    GUI_TRAP_BASE = 198,
    GUI_TRAP_SPIKE = 199,
    GUI_TRAP_ORB = 200,
    GUI_ORB = 201,
    GUI_DEBUG = 202,
    GUI_TRAP_TENTICLE = 203,
    GUI_TENTICLE = 204,
    GUI_TRAP_BEAM = 205,
    GUI_BEAM = 206,
    TOOL_INTRO = 208,
    GUI_STORY_INTRO = 209,
    GUI_STORY_OUTRO = 210,
    GUI_PROFILE = 211,
    GUI_ACHIEVEMENT_BAR = 212,
    GUI_VERSION = 213,
    GUI_THREADED_LOADER = 214,
    TOOL_THREADED_LOADER = 215,
    GUI_SHIP_EXPLOSION = 216,
    GUI_BEAM_MARK = 217,
    GUI_CREDITS = 218,
    GUI_CREDITS_NODE = 219,
    GUI_LEVEL_SELECT = 220,
    TOOL_CREDITS = 221,
    GUI_ANIMATED_MENU = 222,
    GUI_PROFILE_AWARDS = 223,
    GUI_PROFILE_BESTS = 224,
    GUI_BESTS_BAR = 225,
    TOOL_PAUSED = 226,
    TOOL_MAIN_MENU = 227,
    TOOL_OPTIONS = 228,
    TOOL_PROFILE = 229,
    TOOL_LEVEL_SELECT = 230,
    TOOL_HIGH_SCORES = 231,
    TOOL_GAME_MANUAL = 232,
    TOOL_NEWS = 233,
    TOOL_LOGIN = 234,
    TOOL_CREATE_ACCOUNT = 235,
    GUI_EXPLOSION_CATALYTIC = 236,
    FILE_TRANSFER = 237,
    GUI_NOTIFICATION = 238,
    OBJECT_TYPE_COUNT = 250,
};

// 250 rows of 29 characters, NUL-padded; upper case with underscores.
extern const char ObjectTypeNames[OBJECT_TYPE_COUNT][29];

// The name of a type, or "" for a number above 249.
inline const char* GetObjectTypeName(uint32_t type) {
    return type < OBJECT_TYPE_COUNT ? ObjectTypeNames[type] : "";
}

// Family bits: a family's base class answers them and its derived classes answer the
// same. Test a family with a bit test, never by equality.
enum ClassFlags : uint32_t {
    CLASS_CAMERA_CONTROLLER = 0x10000,
    CLASS_GUI = 0x40000,   // every CGUIBase descendant
    CLASS_LIST = 0x80000,  // answered together with CLASS_GUI
    CLASS_PHYSICS_ACTOR = 0x100000,  // a world hook's object (a terrain patch's height field)
    CLASS_HEIGHT_FIELD_SHAPE = 0x200000,  // the child of a height field that answers heights
    CLASS_SLIDER = 0x400000,
    CLASS_WEAPON = 0x800000,
    CLASS_BUTTON = 0x1000000,  // buttons and check boxes
    CLASS_THUMB = 0x2000000,   // slider thumbs
    CLASS_CONTROLLABLE_CHARACTER = 0x4000000,  // what the third-person tool drives; no class here sets it
    CLASS_LOADING_SCREEN =
        0x8000000,  // the loading-screen tool serves only an owner with this bit; no class here sets it
    CLASS_TRAP = 0x80000000,
};
