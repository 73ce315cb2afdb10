#pragma once
// The main window's two file handlers, which act on a file by its extension:
// OnDroppedFiles for files dropped onto the window (WM_DROPFILES) and
// OnFileChanged for a file that changed on disk (WM_FILE_CHANGED). They load a
// dropped level, scene, spline, mesh, key map or sound, and reload an edited
// asset in place. Both stay dormant here: the window accepts no drops and
// nothing posts WM_FILE_CHANGED; the window procedure still routes both.
// Paths may separate folders with "\" or "/". Main thread.

#include "platform/DropFiles.h"

// Every file of the drop in turn (WindowProc releases the handle afterwards):
// a path without "." or without a folder ends the handling with the box
// "Unknown file type." or "Bad filename."; ".spl", ".scn", ".cfg", ".obj",
// ".lvl" and ".wav" are loaded; any other extension shows the box "Unknown file
// type". Each file handled adds the debug text "NAME was dropped into the program".
void OnDroppedFiles(HDROP drop);

// The game's changed-file function first, then by the extension: textures,
// ".fx" effect sources and ".cfg" files by their path; ".spl", ".spr", ".gph",
// ".par", ".wav", ".lvl" and ".scn" by their file name (a path without a folder
// is ignored). Each file handled adds the debug text "File Changed: PATH ".
void OnFileChanged(const char* path);
