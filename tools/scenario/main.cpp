// tavrenne-scenario: runs the application headless on the virtual clock from a script.
#include <cstdio>

int main() { return 0; }
