#pragma once
// The desktop clipboard's text. With a video system it is the desktop's own
// clipboard; without one (tests, headless runs) a clipboard of this process.

#include <string>

// The clipboard's text; empty when it holds none.
std::string GetClipboardText();
// Replaces the clipboard's text.
void SetClipboardText(const std::string& text);
