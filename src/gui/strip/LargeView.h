#pragma once
// The large image window as a camera tile uses it: the tile that owns the large view hands it
// every picture it draws while the window is visible.
#include "common/ImageRec.h"

#include <QString>

class TLargeView {
public:
    // Shows rec's picture titled text; index is the handing tile's position. The window copies
    // what it needs, so rec may be released afterwards.
    virtual void SetImage(const TImageListRec* rec, const QString& text, int index) = 0;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    // Hides the window; it lets go of its picture.
    virtual void Hide() = 0;

protected:
    ~TLargeView() = default;
};

// Stands between the tiles and the large image window, so that the window can be destroyed
// before the tiles at program end: without a target it is an invisible window.
class TLargeViewLink final : public TLargeView {
public:
    void SetTarget(TLargeView* target) { FTarget = target; }

    void SetImage(const TImageListRec* rec, const QString& text, int index) override {
        if (FTarget)
            FTarget->SetImage(rec, text, index);
    }
    bool IsVisible() const override { return FTarget && FTarget->IsVisible(); }
    void Show() override {
        if (FTarget)
            FTarget->Show();
    }
    void Hide() override {
        if (FTarget)
            FTarget->Hide();
    }

private:
    TLargeView* FTarget = nullptr;
};
