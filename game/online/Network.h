#pragma once
// The client's socket layer: the one connection to the game server, sending a
// message, receiving the server's frames and dispatching them, the socket error
// boxes and the lost connection. No network thread: the connect blocks, and the
// socket's events reach OnSocketMessage through WM_SOCKET. Main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameInterface.h"  // OnSocketMessage
#include "game/online/Protocol.h"
#include "platform/Socket.h"
#include "platform/WinTypes.h"

// The server socket: NO_SOCKET (0) while offline. Every function that closes it
// sets it back to 0; callers test it for non-zero to know they are connected.
extern SOCKET ServerSocket;

// The game server's host name and port: settings "ServerHost" (default
// "localhost") and "ServerPort" (default 1234) of "Global Settings", read by
// StartNetworking.
extern std::string ServerHostName;
extern uint16_t ServerPort;

// The counts of the last SPacketServerStatus, which the main menu draws.
extern uint32_t ServerPlayersOnline;
extern uint32_t ServerGames;

// Starts the socket layer (version 2.2). On failure shows "Failed to Initialize
// Networking", closes the server socket and answers false; the game goes on offline.
bool InitNetworking();

// How long a connect waits for a host that does not answer, in milliseconds.
extern int ConnectTimeoutMs;

// Closes any open server socket, connects to a dotted IPv4 address on ServerPort
// (blocking, at most ConnectTimeoutMs) and switches the new socket to WM_SOCKET
// notification of read, connect and close. False (socket 0) when it cannot connect.
bool ConnectToAddress(const char* address);

// 127.0.0.1 first, then the first address of ServerHostName. On failure the
// status text says why: "Game Server Offline" (the host was found) or "No Internet
// Access" (it was not; the lookup's error is logged under Networking).
bool ConnectToServer();

// Closes the server socket if it is open and sets it to 0.
void CloseServerSocket();

// SPacketBase::Send: one message in one send. A failed send yields the time slice
// and drops the message; a message too long for one frame (a text too long for its
// 8-bit length) is refused before anything is sent, and logged. True when sent.
bool SendPacket(const SPacketBase& packet, SOCKET socket);

// Received bytes in: every frame that is whole is dispatched, in order; a length
// below 2 closes the connection through the lost-connection path. The receive
// path of OnSocketMessage, open for tests and the fuzz target.
void ReceiveServerBytes(const uint8_t* data, size_t size);

// One whole frame (frame[1] == size) to its reaction. A frame of length 2 is not
// dispatched; a type the client does not know gives the "Unknown Packet Type" box;
// a known message that is malformed is logged under Networking and dropped.
void DispatchServerFrame(const uint8_t* frame, size_t size);

// The lost connection: hides the screens, tells the player ("Lost the Connection"
// box in the front end, the "Disconnected from Server" notification in play) and
// closes the server socket. LoggedIn stays as it is.
void OnServerConnectionLost();

// The caption of the "Login Failed" box for a socket error; null for the errors
// that show no box.
const char* SocketErrorCaption(int error);
