/*
 * Builds one process-wide record on the first detect() call.
 */
#include "services/launch/packaged_install.h"

const PackagedInstall& PackagedInstall::detect()
{
    static const PackagedInstall detected;
    return detected;
}
