#pragma once
// Which folders of the image folder are cameras' folders: those of the eruption bulletins and of
// the day summaries are the program's own, not cameras.
#include <QString>

// Empty when name can be a camera's folder; otherwise why not (an unsafe name, or one of the
// program's own folders).
QString CameraFolderNameProblem(const QString& name);

inline bool IsCameraFolderName(const QString& name) {
    return CameraFolderNameProblem(name).isEmpty();
}
