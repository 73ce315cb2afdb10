#include "game/play/ObjectPool.h"

#include "engine/core/Timer.h"
#include "platform/Boxes.h"

void ReportPooledObjectDeletion() {
    // The bulk delete at exit destroys the timers (older) first; any other
    // destruction of a pooled object means something deleted it during play.
    if (FindTimer(MASTER_TIMER))
        ShowMessageBox(MB_OK | MB_ICONWARNING, "Erroneous deletion of a ring buffer object.", nullptr, "ERROR");
}
