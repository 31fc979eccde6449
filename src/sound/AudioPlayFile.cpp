/*
 * Passes an existing file to the player if there is one, and otherwise does nothing and reports
 * nothing.
 */
#include "sound/AudioPlayFile.h"

#include <QFileInfo>

void TAudioPlayFile::PlayFile(const QString& filename) {
    if (FAudio && QFileInfo::exists(filename))
        FAudio->Play(filename);
}
