#pragma once
// The level dialog with its message boxes collected instead of shown.
#include "gui/viewers/HistogramForm.h"

#include <QStringList>

class TestHistogramForm : public THistogramForm {
public:
    using THistogramForm::THistogramForm;
    QStringList messages;

protected:
    void ShowMessage(const QString& text) override { messages << text; }
};
