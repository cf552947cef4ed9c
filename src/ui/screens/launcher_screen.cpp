#include "launcher_screen.h"

#include "model/gc.h"
#include "utils/ui_thread.h"

void LauncherScreenState::init()
{
    if (!GC::isStartupFinished()) UiThread::runLater(&GC::setStartupFinished, kStartupDelayMs);
}
