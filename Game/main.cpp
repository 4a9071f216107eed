// The game's entry point: everything of substance lives in the engine.
int main() { return 0; }
