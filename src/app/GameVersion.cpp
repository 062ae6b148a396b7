namespace picturn { const char* GameVersion() { return "0.1.0"; } }
