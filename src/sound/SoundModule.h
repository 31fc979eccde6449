#pragma once
// Finding and loading the sound module, once, when the player first needs it.
#include "sound/SoundBackend.h"

#include <QString>
#include <QStringList>

// Where the module is looked for, in order: beside the executable (a build or a copied folder),
// then in the library folder of an installed program.
QStringList SoundModuleCandidates(const QString& executableFolder);

// Loads the first candidate that exists and returns its backend; the module stays loaded. Throws
// TSoundError (NoModule) when none exists or the one found is not a loadable sound module.
const TSoundBackend& LoadSoundModule(const QStringList& candidates);

// The backend of the module, loaded on the first call. Throws TSoundError (NoModule) when no module
// is found or it cannot be loaded; a later call tries again.
const TSoundBackend& SoundBackend();
// Where the player takes its backend from: SoundBackend, or a stand-in.
using TSoundBackendSource = const TSoundBackend& (*)();
