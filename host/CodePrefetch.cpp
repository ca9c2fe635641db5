#include "host/CodePrefetch.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rq::host {

namespace {

#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_READ)

// A read-only, private mapping of one of the files whose code the start runs: a Qt library or the
// program itself (`program` is its path).
bool isStartCode(const char *mapsLine, const char *permissions, const char *program)
{
    if (permissions[0] != 'r' || permissions[1] == 'w' || permissions[3] != 'p')
        return false;
    if (std::strstr(mapsLine, "/libQt6") != nullptr)
        return true;
    const char *path = std::strchr(mapsLine, '/');
    return path && program[0] != '\0' && std::strncmp(path, program, std::strlen(program)) == 0
        && path[std::strlen(program)] == '\n';
}

void mapStartCode()
{
    char program[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    program[length > 0 ? length : 0] = '\0';
    FILE *maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &start, &end, permissions) != 3 || !isStartCode(line, permissions, program))
            continue;
        // Maps the pages the file already has in memory and reads the rest, as the faults would.
        madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_READ);
    }
    std::fclose(maps);
}

#endif

} // namespace

void startCodePrefetch()
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_READ)
    try {
        // Left to run on its own: it only maps pages, and the process may end while it does.
        std::thread(mapStartCode).detach();
    } catch (const std::system_error &) {
        // Without the thread the pages are mapped by their faults, as in any program.
    }
#endif
}

} // namespace rq::host
