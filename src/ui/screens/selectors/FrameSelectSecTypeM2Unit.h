#pragma once

#include "ui/screens/selectors/FrameSelectSecTypeUnit.h"

// The six sector types built into the program, without the database: the
// application list filters by them.
class TFrameSelectSecTypeM2 : public TFrameSelectSecType {
    Q_OBJECT

public:
    explicit TFrameSelectSecTypeM2(QWidget *parent = nullptr);

    void FillTypes() override;

protected:
    bool LoadType(const QString &code) override;
};
