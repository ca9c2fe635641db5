/*
 * Hands argc and argv to start_application and exits with its result.
 */
#include "host/StartApplication.h"

int main(int argc, char *argv[])
{
    return rq::host::start_application(argc, argv);
}
