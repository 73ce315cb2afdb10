#pragma once
// The connection policy on top of the socket layer: start and stop with the
// program, the version check after a connect, keep-alives, pings, reconnect with
// the stored login, offline play and logout. Main thread.

#include <string>
#include <vector>

#include "engine/core/GameInterface.h"  // StartNetworking, StopNetworking, KeepAliveHook

class CGUIBase;

// Set by the login acceptance, cleared only by Logout; survives a lost connection
// (the main menu and pause menu then offer "Reconnect").
extern bool LoggedIn;
// The stored login: what the login screen keeps from its fields and the settings
// keep between runs; reconnect sends it.
extern std::string LoginUserName;
extern std::string LoginPassword;

// Set by ReconnectToServer until the server answers the reconnect's login: its
// acceptance shows "Reconnected!", its refusal clears LoggedIn.
extern bool ReconnectPending;

// Seconds on the master timer (timer 0) of the last keep-alive and ping request.
extern float LastKeepAliveTime;
extern float LastPingRequestTime;
// Ping samples in seconds, oldest first.
extern std::vector<float> PingSamples;

// Connects and sends the version check (1, 0); the news and login screens follow
// the server's SPacketNews. On failure the "Connection Error" box with the status
// text and "Play Offline".
void ConnectAndCheckVersion();
// Connects and logs in again with the stored login (SPacketReconnect); the
// "Reconnected!" notification follows the server's acceptance (ReconnectPending).
// On failure the "Connection Error" box.
void ReconnectToServer();

// At most one keep-alive per 5 s of master-timer time (strictly more than 5 s
// since the last); offline the send fails silently and the time is still kept.
void SendKeepAlive();
// The same for pings, at most one per 0.1 s; the main menu calls it every frame.
void SendPingRequest();
// On SPacketPingReply: the time since the last request (0 if the timer has not
// moved) joins the samples; at 100 samples only the last 10 are kept.
void AddPingSample();
// Seconds: 0 with fewer than 10 samples, else the mean of the last 10, but never
// less than the smallest positive normal float.
float GetAveragePing();

// The login screen's "Play Offline": closes the socket, shows the main menu's
// items and hides the given screen (null: none).
void PlayOffline(CGUIBase* screen);
// The main menu's logout: closes the socket and clears LoggedIn; nothing is sent.
void Logout();
