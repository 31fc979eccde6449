#pragma once
// Which folder may hold the saved pictures. Deleting at exit and the retention rules work inside
// it, so it must never be the user's home folder or a folder above it.
#include <QString>

// The folder a stored Images value names: a relative value lies in the folder that holds the
// settings file, never in the working folder. An empty value stays empty (no folder).
QString ResolveImageFolder(const QString& stored, const QString& settingsFolder);

// Empty when folder may be the image folder; otherwise why not, for the error log. Refused: the
// root folder, home itself and every folder above it, also when reached through a link.
QString ImageFolderRefusal(const QString& folder, const QString& home);
