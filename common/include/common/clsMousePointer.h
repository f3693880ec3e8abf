#pragma once
// Sets the mouse pointer for as long as the guard lives; the pointer found before the first
// SetPointer comes back when the guard goes, also when the routine ends by an exception.
// Pointer numbers are the design's: 0 default, 1 arrow, 2 cross, 3 I-beam, 11 hourglass,
// 12 no drop, 13 arrow and hourglass, 15 size all, 16 arrow and question mark.
class clsMousePointer {
public:
    clsMousePointer() = default;
    ~clsMousePointer();
    clsMousePointer(const clsMousePointer&) = delete;
    clsMousePointer& operator=(const clsMousePointer&) = delete;

    // Shows the new pointer at once and draws the program's visible windows as they stand; the
    // event loop does not run.
    void SetPointer(int pointer);

    // Draws the program's visible windows as they stand and sends the picture to the screen,
    // once the window manager has taken down what closed before; no event is handled.
    static void ZeichneFenster();

private:
    bool gesetzt_ = false;
};
