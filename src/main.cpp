// The game's entry point: wires the desktop platform to the application.
#include "platform/Services.h"

#include <cstdio>

int main() {
    std::printf("tavrenne %s\n", TAVRENNE_VERSION);
    return 0;
}
