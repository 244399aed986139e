#pragma once

class QFrame;

// The look of the small popups beside the window (the day's events, a
// reminder): a plain box on pale yellow, black text in the window's own face.
class PopupLook
{
public:
    static void apply(QFrame *popup);
};
