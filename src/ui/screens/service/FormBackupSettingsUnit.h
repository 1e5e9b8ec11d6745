#pragma once

#include "ui/framework/forms/FormFrameArrayUnit.h"

#include <functional>

class TClassMainSettings;
class TFrameBaseEdit;

// "Настройки": the period of the backup reminder, in the parameter dialog
// "Выбор параметров". Digits, at most three; OK stores the absolute value
// of the entry in "BackUpDays" (45 for an empty one).
class TFormBackupSettings : public TFormFrameArray {
    Q_OBJECT

public:
    explicit TFormBackupSettings(TClassMainSettings &settings, QWidget *parent = nullptr);

    TFrameBaseEdit *FrPeriod = nullptr;

    // The menu item: shows the dialog, stores the period on OK, then
    // refreshes the lists whatever the answer. True on OK.
    static bool Execute(TClassMainSettings &settings, const std::function<void()> &refreshLists = {});

    // Modal; stores the period on OK.
    bool Run();

private:
    TClassMainSettings &m_settings;
};
