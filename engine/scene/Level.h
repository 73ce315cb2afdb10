#pragma once
// Level and scene files. A level ("Levels\" + name, XML) is read twice: its header
// on the main thread (music manager, tips, backdrops, the load-caches flag), then
// its body on a worker thread (sky dome, scenes, help overlay) while the main
// thread waits. A scene ("Scenes\" + name, XML) places one object per child
// element of its root. Node and element names are compared ignoring case, in
// document order; the root's own name does not matter.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/CoreTypes.h"

class XMLNode;

// Tips and backdrops of the last header pass (emptied at each header pass).
extern std::vector<std::string> LevelTips;
extern std::vector<std::string> LevelBackdrops;
// The file title of every scene element read since the last LoadLevel.
extern std::vector<std::string> SceneFileTitles;
// The last scene name given to LoadScene ("" at start).
extern std::string CurrentSceneName;
// Set by a "LoadCaches" node of the header pass.
extern bool LevelLoadCaches;
// The thread that ran the last body pass (for diagnostics and tests).
extern std::thread::id LevelBodyThreadId;

// Builds the level from scratch on the main thread: every object deleted, the
// timers, main camera and GUI root made, header, GUI tool, the game's level
// hook, the body on the worker, then the master timer, cursor and a log line
// "Total load time for NAME:S.SS seconds". A missing file gives a level with
// no scene objects after the "Can't load level file" box.
void LoadLevel(const char* fileName);
// The header pass; an unreadable file is skipped silently.
void ReadLevelHeader(const char* fileName);
// The body pass (the level worker's routine); answers 0.
int LoadLevelBody(const char* fileName);
// Stores the name in CurrentSceneName and creates the scene's objects; an
// unreadable file shows "Can't load scene file Scenes\NAME." (null: no name).
void LoadScene(const char* fileName);
// Writes every scene of the level back into its own file (developer tools only),
// on a worker thread.
void SaveScene();
// The scene writer: root "Instances", the SaveToXML of every object loaded from
// that scene (or made after it, when it was the last), oldest first; the camera,
// lighting and shadow-map elements go to the last scene that carried them (else
// the current one). Without any scene loaded every object is written. 0 when saved.
int SceneSaveThread(const char* sceneName);

// Work the level body leaves for the main thread: objects that make device
// objects (textures, sounds, text buffers) are built there, never on the level
// worker. While LoadLevel's worker runs, the work is kept and run in order on
// the main thread once the worker is done; at any other time it runs at once.
void RunOnLevelMainThread(std::function<void()> work);

// Runs the routine on a new thread; the calling thread waits for it in steps of
// stepMs milliseconds without pumping messages. Answers the number of waits
// that timed out.
int RunWorkerAndWait(const std::function<void()>& routine, uint32_t stepMs);

// A scene element's matrix made ready for the engine: a first row whose length
// L is off 1 by more than 0.01 becomes the scale (the three axes divided by L),
// then the handedness is converted. scale keeps its value otherwise. True when
// the matrix gave the scale.
bool PrepareSceneMatrix(Matrix* matrix, float* scale);

// snprintf into a buffer of 260 characters (always terminated).
void FormatText260(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
