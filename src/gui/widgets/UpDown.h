#pragma once
// An up-down pair of arrow buttons holding a position between Min and Max. A step by the user
// first asks Changing about the new position, which may lie outside the bounds, then keeps the
// position within them. Setting the position in code asks nothing and signals nothing.
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT

public:
    TUpDown(int min, int max, int increment, int position, QWidget* parent = nullptr);

    int Position() const { return FPosition; }
    // Held within the bounds; the associated edit shows the new position.
    void SetPosition(int position);
    // The edit that shows the position, and whose up and down keys step it.
    void SetAssociate(QLineEdit* edit);
    // A user's step by steps increments.
    void Step(int steps);

    // Answers whether a step may go to the new position; no answer allows every step.
    std::function<bool(int newPosition)> Changing;

    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;

Q_SIGNALS:
    // A user's step has moved the position.
    void Changed(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool StepKey(int key);
    void ShowPosition();

    const int FMin;
    const int FMax;
    const int FIncrement;
    int FPosition;
    QLineEdit* FAssociate = nullptr;
};
