#pragma once
// The translations of the interface for a run: for English the program's own English catalogue
// (Qt's own buttons and dialogs speak English by themselves), for Japanese Qt's Japanese
// catalogue, whatever the machine's locale. Qt's own dialogs are used, not the desktop's, so that
// they speak the interface's language.
#include "language/InterfaceLanguage.h"

#include <QTranslator>
#include <memory>
#include <vector>

class TInterfaceTexts {
public:
    // Installs the catalogues; a missing one is logged and the program goes on without it.
    explicit TInterfaceTexts(TLanguage language);
    // Takes them out again.
    ~TInterfaceTexts();
    TInterfaceTexts(const TInterfaceTexts&) = delete;
    TInterfaceTexts& operator=(const TInterfaceTexts&) = delete;

    TLanguage Language() const { return FLanguage; }
    // Every catalogue of the language was found.
    bool Complete() const { return FComplete; }

private:
    TLanguage FLanguage;
    bool FComplete = true;
    std::vector<std::unique_ptr<QTranslator>> FTranslators;
};

// The language the run starts in: [Basic] Language of the settings file in the settings folder,
// and for "auto" the message locale.
TLanguage StartLanguage();
