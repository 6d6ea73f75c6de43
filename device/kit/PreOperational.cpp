/*
 * Waits for the master to report PRE-OPERATIONAL after stopping the operation task, handling
 * pending GUI events between polls.
 */
#include "PreOperational.h"

#include "KdxApi.h"
#include "Shell.h"
#include "TamselKordaxLib.h"
#include "Widgets.h"

int checkPreOP(Shell& shell)
{
    TamselKordaxLib& lib = shell.lib();
    lib.KDX_StopDeviceOpTask(shell.SelAdapter);
    const int64_t start = shell.clock().nowMs();
    for (;;) {
        uint32_t linkUp = 0, responding = 0, alState = 0, workingCounter = 0;
        if (lib.KDX_GetMasterState(linkUp, responding, alState, workingCounter) == 0 && alState == kAlStatePreOp)
            return 0;
        // With the 5000 ms limit, 5001 ms after the stop gives -1.
        if (shell.clock().nowMs() - start > kPreOpLimitMs) return -1;
        handlePendingEvents();
    }
}
