// The tray icon of the main window, its menu, minimising into the tray and activation.
#include "gui/strip/OrvaneraForm.h"

#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindowStateChangeEvent>

void TOrvaneraForm::SetupTray() {
    PopupMenu1 = new QMenu(this);
    QAction* n1 = PopupMenu1->addAction(tr("開く"));
    PopupMenu1->addSeparator();
    QAction* n3 = PopupMenu1->addAction(tr("設定"));
    QAction* n4 = PopupMenu1->addAction(tr("ファイルマネージャ"));
    QAction* n5 = PopupMenu1->addAction(tr("噴火速報"));
    PopupMenu1->addSeparator();
    QAction* n7 = PopupMenu1->addAction(tr("終了"));
    connect(n1, &QAction::triggered, this, [this] { ShowFromTray(true); });
    connect(n3, &QAction::triggered, this, &TOrvaneraForm::SettingsRequested);
    connect(n4, &QAction::triggered, this, &TOrvaneraForm::FileManagerRequested);
    connect(n5, &QAction::triggered, this, &TOrvaneraForm::SokuhoRequested);
    connect(n7, &QAction::triggered, this, &QWidget::close);

    FTrayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/MenuTrayIcon.png")), this);
    FTrayIcon->setToolTip(QStringLiteral("Sorvella"));
    FTrayIcon->setContextMenu(PopupMenu1);
    // Hosts that speak StatusNotifierItem (most current panels) report one activation and never
    // a double click; others report both for one double click. Showing is idempotent, so either
    // brings the window back and both together do no harm.
    connect(FTrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                    ShowFromTray(false);
            });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        FTrayIcon->show();
}

void TOrvaneraForm::ShowFromTray(bool hideTrayIcon) {
    if (hideTrayIcon)
        FTrayIcon->hide();
    showNormal();
    raise();
    activateWindow();
}

void TOrvaneraForm::MinimiseToTray() {
    hide();
    setWindowState(windowState() | Qt::WindowMinimized);
    FTrayIcon->show();
}

void TOrvaneraForm::HideToTray() {
    // Without a tray a hidden window could never be shown again: it is minimised instead.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        FTrayIcon->show();
    } else {
        showMinimized();
    }
}

void TOrvaneraForm::StartHidden() {
    FormShow();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        FTrayIcon->show();
    else
        showMinimized();
}

void TOrvaneraForm::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !isMinimized() || !isVisible())
        return;
    // Without a tray the window stays minimised the ordinary way, so it can still be reached.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QMetaObject::invokeMethod(this, &TOrvaneraForm::MinimiseToTray, Qt::QueuedConnection);
}

QString TOrvaneraForm::TrayTitle() {
    return QStringLiteral("Orvana");
}
