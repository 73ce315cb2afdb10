#pragma once
// A stand-in board frame for object tests: a 1000 px square about (500, 500)
// under the given parent, registered as BoardFrame while it lives.

#include "engine/gui/GUIBase.h"
#include "game/play/BoardHooks.h"

class TestBoardFrame : public CGUIBase {
public:
    explicit TestBoardFrame(CGUIBase* root) : CGUIBase(0, root) {
        rect = {0, 0, 1000, 1000};
        BoardFrame = this;
    }
    ~TestBoardFrame() override {
        if (BoardFrame == this) BoardFrame = nullptr;
    }
    uint32_t GetObjectType() override { return GUI_GAME_BOARD; }
};
