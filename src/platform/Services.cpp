/*
 * Holds the one pointer through which the program reaches its services; the set is not owned here,
 * so it must outlive its use.
 */
#include "platform/Services.h"

#include "platform/LogSink.h"

#include <cstdio>
#include <cstdlib>

namespace tav {

namespace {
Services* g_services = nullptr;
}

Services& services() {
    if (!g_services) {
        std::fprintf(stderr, "tavrenne: platform services used before they were installed\n");
        std::abort();
    }
    return *g_services;
}

bool hasServices() {
    return g_services != nullptr;
}

// Passing nullptr takes the installed set out again.
void installServices(Services* s) {
    g_services = s;
}

void writeLogLine(const std::string& line) {
    if (g_services && g_services->log) g_services->log->write(line);
}

} // namespace tav
