// Start-up in English against start-up in Japanese: the windows made as the program makes them,
// with each language's catalogue installed, timed over many starts. The English catalogue must
// not make a start noticeably slower (the goal: within 5 %).
#include "app/InterfaceTexts.h"
#include "app/ProgramWindows.h"
#include "camera/GetVolsList.h"
#include "common/AppGlobals.h"
#include "gui/strip/OrvaneraForm.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void StartWindows(benchmark::State& state, TLanguage language) {
    QTemporaryDir folder;
    SetAppPath(folder.path());
    // Nothing answers there: the camera list fails at once and the windows stay empty.
    SetAgencyBase(QStringLiteral("http://127.0.0.1:9/"));
    for (auto _ : state) {
        const TInterfaceTexts texts(language);
        TGetVolsList volsList;
        TProgramWindows windows(volsList);
        windows.MainForm->show();
        QApplication::processEvents();
        windows.MainForm->close();
    }
    SetAgencyBase(QString());
}
} // namespace

BENCHMARK_CAPTURE(StartWindows, japanese, TLanguage::Japanese)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartWindows, english, TLanguage::English)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
