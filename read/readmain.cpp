/*
 * Entry point; runReadingCourse does all the work and supplies the exit status.
 */
#include "application.h"

int main(int argc, char *argv[])
{
    return runReadingCourse(argc, argv);
}
