// Asks Windows to repaint the top-level window with the given title, as it does
// when a covered window comes back into view. The app is not touched: on Windows,
// JUCE paints its queued repaints when the display signals a vertical blank,
// which wine 8 never does, so the standalone test under wine asks for the repaint
// a real display would have brought, before each screenshot.
//
//   fretlumen_repaint_window TITLE     (exit status 1: no such window)

#include <windows.h>

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    const auto window = FindWindowA (nullptr, argv[1]);

    if (window == nullptr)
        return 1;

    return RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW) ? 0 : 1;
}
