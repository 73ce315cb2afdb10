// Placeholder until the start-up code lands.
int WinMain(const char* /*commandLine*/) { return 0; }
