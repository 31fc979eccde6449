// Runs on a real X server with a window manager (the window stacking test starts both): opens
// the strip, clicks its plus icon, and reports how the window manager treats the camera
// selection dialog against the strip: as it opens, and after the user clicks the strip while
// the dialog is open. Then the settings dialog, opened the way the strip opens it. One line per
// observation, "name: value":
//   selection opened: above|below       selection transient for strip: yes|no
//   strip clicked: above|below          strip clicked, active: dialog|strip|other
//   settings opened: above|below        settings transient for strip: yes|no
// Exit code 0 when it could observe, 2 when it could not (no X server, no window manager).
#include "alarm/AlarmSound.h"
#include "common/AppGlobals.h"
#include "gui/settings/OrvaneOptionsForm.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int kWaitMs = 20000;

class TX11 {
public:
    TX11() : FDisplay(XOpenDisplay(nullptr)) {}
    ~TX11() {
        if (FDisplay)
            XCloseDisplay(FDisplay);
    }
    TX11(const TX11&) = delete;
    TX11& operator=(const TX11&) = delete;
    bool Open() const { return FDisplay != nullptr; }

    bool WindowManagerRuns() const { return !WindowList("_NET_SUPPORTING_WM_CHECK").empty(); }
    Window Active() const {
        const std::vector<Window> active = WindowList("_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : active.front();
    }
    // Whether upper is stacked above lower among the managed windows; false when either is not
    // managed.
    bool IsAbove(WId upper, WId lower) const {
        const std::vector<Window> order = WindowList("_NET_CLIENT_LIST_STACKING"); // bottom first
        int upperAt = -1;
        int lowerAt = -1;
        for (int i = 0; i < static_cast<int>(order.size()); ++i) {
            if (order[i] == upper)
                upperAt = i;
            if (order[i] == lower)
                lowerAt = i;
        }
        return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
    }
    bool TransientFor(WId window, WId parent) const {
        Window target = 0;
        return XGetTransientForHint(FDisplay, window, &target) && target == parent;
    }
    // Asks the window manager to activate window the way a click of the user on it does.
    void ClickOn(WId window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(FDisplay, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from the user
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(FDisplay, DefaultRootWindow(FDisplay), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(FDisplay);
    }

private:
    std::vector<Window> WindowList(const char* property) const {
        std::vector<Window> windows;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long rest = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(FDisplay, DefaultRootWindow(FDisplay),
                               XInternAtom(FDisplay, property, False), 0, 4096, False, XA_WINDOW,
                               &type, &format, &count, &rest, &data) == Success &&
            data && format == 32) {
            const auto* ids = reinterpret_cast<const unsigned long*>(data);
            windows.assign(ids, ids + count);
        }
        if (data)
            XFree(data);
        return windows;
    }

    Display* FDisplay;
};

bool WaitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, kWaitMs);
}

void Report(const char* name, const char* value) {
    std::printf("%s: %s\n", name, value);
    std::fflush(stdout);
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetAppPath(folder.path());
    const TX11 x11;
    if (!x11.Open() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fputs("stacking-probe: no X server\n", stderr);
        return 2;
    }
    if (!WaitUntil([&] { return x11.WindowManagerRuns(); })) {
        std::fputs("stacking-probe: no window manager\n", stderr);
        return 2;
    }
    TGetVolsList volsList;
    TOrvaneraForm strip;
    TSelectVolHooks hooks;
    hooks.Load = [](TGetVolsList&) {
        return true;
    };
    TSelectVolForm selection(strip.Ini(), volsList, hooks);
    TAlarmSound sound(QString{});
    TOrvaneOptionsForm settings(strip.Ini(), sound);
    strip.SetTileParts(&selection, nullptr, {});
    strip.show();
    if (!QTest::qWaitForWindowExposed(&strip) ||
        !WaitUntil([&] { return x11.Active() == strip.winId(); })) {
        std::fputs("stacking-probe: the strip did not become active\n", stderr);
        return 2;
    }

    // Runs inside the dialog's own event loop, once the window manager has given it the focus.
    bool observed = false;
    QTimer::singleShot(0, [&] {
        const WId dialog = selection.winId();
        if (WaitUntil([&] { return selection.isVisible() && x11.Active() == dialog; })) {
            Report("selection opened", x11.IsAbove(dialog, strip.winId()) ? "above" : "below");
            Report("selection transient for strip", YesNo(x11.TransientFor(dialog, strip.winId())));
            x11.ClickOn(strip.winId());
            // The window manager activates the strip, which hands the activation to the dialog
            // that blocks it.
            WaitUntil([&] { return x11.Active() == dialog && selection.isActiveWindow(); });
            const Window active = x11.Active();
            Report("strip clicked, active", active == dialog          ? "dialog"
                                            : active == strip.winId() ? "strip"
                                                                      : "other");
            Report("strip clicked", x11.IsAbove(dialog, strip.winId()) ? "above" : "below");
            observed = true;
        }
        selection.reject();
    });
    // The plus icon of the band.
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(16, 15));
    if (!observed) {
        std::fputs("stacking-probe: the selection dialog did not become active\n", stderr);
        return 2;
    }

    // The gear icon, as the program answers it.
    QObject::connect(&strip, &TOrvaneraForm::SettingsRequested, &settings, [&] {
        strip.KeepAbove(settings);
        settings.show();
        settings.raise();
        settings.activateWindow();
    });
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(76, 15));
    if (!WaitUntil([&] { return x11.Active() == settings.winId(); })) {
        std::fputs("stacking-probe: the settings dialog did not become active\n", stderr);
        return 2;
    }
    Report("settings opened", x11.IsAbove(settings.winId(), strip.winId()) ? "above" : "below");
    Report("settings transient for strip",
           YesNo(x11.TransientFor(settings.winId(), strip.winId())));
    strip.SetTileParts(nullptr, nullptr, {});
    return 0;
}
