// SPDX-License-Identifier: Zlib
// Asks a window to close as its close box does: a WM_DELETE_WINDOW message from the window manager.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: xclose WINDOW-ID\n");
        return 2;
    }
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
    {
        fprintf(stderr, "xclose: no display\n");
        return 1;
    }
    Window iWindow = static_cast<Window>(strtoul(argv[1], nullptr, 0));
    XEvent sEvent = {};
    sEvent.xclient.type = ClientMessage;
    sEvent.xclient.window = iWindow;
    sEvent.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    sEvent.xclient.format = 32;
    sEvent.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    sEvent.xclient.data.l[1] = CurrentTime;
    XSendEvent(pDisplay, iWindow, False, NoEventMask, &sEvent);
    XFlush(pDisplay);
    XCloseDisplay(pDisplay);
    return 0;
}
