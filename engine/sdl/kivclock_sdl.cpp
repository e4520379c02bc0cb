// SPDX-License-Identifier: Zlib
// The clock, the sleep and the assertion box over SDL.
#include "kivplatform.h"
#include "kivplatform_internal.h"

namespace kivplat
{
// The clock under the tests' hooks.
uint64_t BackendCounter()
{
#ifdef __EMSCRIPTEN__
    // Time with the page hidden is no time: the game picks up where it was.
    return SDL_GetPerformanceCounter() - web::RetHiddenTicks();
#else
    return SDL_GetPerformanceCounter();
#endif
}

uint64_t BackendCounterFrequency()
{
    return SDL_GetPerformanceFrequency();
}

void BackendSleep(unsigned int iMs)
{
    SDL_Delay(iMs);
}

int ShowAssertBox(const char* szCaption, const char* szText)
{
    const SDL_MessageBoxButtonData asButtons[] = {
        {0, 0, "Abort"},
        {0, 1, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Ignore"},
    };
    SDL_MessageBoxData sData = {SDL_MESSAGEBOX_WARNING, nullptr, szCaption, szText, 3, asButtons, nullptr};
    int iButton = -1;
    if (SDL_ShowMessageBox(&sData, &iButton) != 0 || iButton < 0 || iButton > 2)
        return 3;
    return iButton;
}
} // namespace kivplat
