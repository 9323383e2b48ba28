// Asks Windows, from outside the app, to repaint or to close the top-level window
// with the given title. The repaint is the one Windows makes when a covered window
// comes back into view: on Windows, JUCE paints its queued repaints when the display
// signals a vertical blank, which wine 8 never does, so the standalone test under
// wine asks for the repaint a real display would have brought before each screenshot.
// The app itself is left as it is.
//
//   fretlumen_window_request repaint|close TITLE   (exit status 1: no such window)

#include <windows.h>

#include <cstring>

int main (int argc, char** argv)
{
    if (argc != 3 || (std::strcmp (argv[1], "repaint") != 0 && std::strcmp (argv[1], "close") != 0))
        return 2;

    const auto window = FindWindowA (nullptr, argv[2]);

    if (window == nullptr)
        return 1;

    if (std::strcmp (argv[1], "close") == 0)
        return PostMessageA (window, WM_CLOSE, 0, 0) ? 0 : 1;

    return RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW) ? 0 : 1;
}
