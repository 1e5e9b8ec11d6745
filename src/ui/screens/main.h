#pragma once

#include "startup/ProgramEntryUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"

#include <memory>

class TClassMainSettings;

// The main window: the hub of the program. It owns the settings of the run,
// created with it, and lives as long as the program does.
class TFormMain : public TFormBase, public IMainWindow {
    Q_OBJECT

public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    std::unique_ptr<TClassMainSettings> Settings;

    TClassMainSettings &MainSettings() override { return *Settings; }
    void AttachDatabase(TComponent *database) override;
    int Execute() override;

private:
    // The guards against a tampered program; false stops the start.
    bool TamperChecksPassed() const;
};
