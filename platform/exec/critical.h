// DOS critical errors (drive not ready, write-protected, ...) are failed at once: DOS never
// asks the operator to abort, retry or fail, and the call that met the error fails.
#pragma once

#include "platform/types.h"

// Installs the handler; its removal is registered with AddExitProc. Call it first thing.
void InstallCriticalErrorHandler();

// Forgets any critical error noted so far; done before each call whose status is mapped.
void ClearCriticalError();

// The status of a DOS call that failed with dosError: 150 plus the critical-error number
// when the handler failed an operation since ClearCriticalError, dosError otherwise.
// The noted error is forgotten.
u16 StatusAfterFailure(u16 dosError);
