// Tile rectangles and window size of the main window.
#include "gui/strip/OrvaneraForm.h"
#include "gui/widgets/Guarded.h"
#include "settings/Settings.h"

void TOrvaneraForm::MakeRects() {
    Guarded("TOrvaneraForm.MakeRects", [&] {
        FYokoFrameRects = YokoFrameRects();
        FTateFrameRects = TateFrameRects();
    });
}

const TTileRects& TOrvaneraForm::SelectedRects() const {
    return Settings().FrameDirection == 0 ? FYokoFrameRects : FTateFrameRects;
}

void TOrvaneraForm::SetWindow() {
    Guarded("TOrvaneraForm.SetWindow",
            [&] { FPaintBoxSize = PaintBoxSize(Settings().FrameDirection); });
}

void TOrvaneraForm::ResetWindow() {
    Guarded("TOrvaneraForm.ResetWindow", [&] {
        SetWindow();
        SetBitmaps();
        const TTileRects& rects = SelectedRects();
        setFixedSize(ClientSizeForTiles(Settings().FrameDirection, FrameCount()));
        for (int i = 0; i < FrameCount(); ++i)
            FFrames[i]->Reset(i, rects[i]);
    });
    RepaintOK = true;
    // The work bitmap now holds exactly what the tiles hold; a tile need not post a redraw, so
    // the buffer is rebuilt here in every case.
    Redraw();
}
