#pragma once
// The front end as a whole: its build at the end of the intro, and what the lost
// connection hides. Main thread.

// The intro's end action, in this order: the main menu, the game manager, the
// notification pop-up, the connect with its version check (the news and login
// screens follow the server's answer, or the "Connection Error" box offers
// "Play Offline"), then the screen fades in over a second.
void BuildFrontEnd();

// Hides every online and menu screen that exists: login, account creation, news,
// newer-version notice, options, level select, profile, game manual.
void HideScreensOnDisconnect();
