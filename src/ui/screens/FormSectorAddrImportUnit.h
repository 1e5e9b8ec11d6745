#pragma once

#include "ui/framework/forms/FormBaseUnit.h"

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class TClassConnectionBase;
class TSectorAddressImport;

// The preview of a list of addresses loaded into the current sector: one
// line per row of the file with what it matched (codes and the readable
// address), the houses it adds, those the sector holds already, those other
// sectors of the same age category serve, and the rows that matched nothing
// (in red) with the reason and the candidates. OK (F9) asks the address
// lists' questions and stores everything in one transaction; Esc stores
// nothing.
class TFormSectorAddrImport : public TFormBase {
    Q_OBJECT

public:
    explicit TFormSectorAddrImport(QWidget *parent = nullptr);
    ~TFormSectorAddrImport() override;

    QLabel *LabelFile = nullptr;
    QLabel *LabelSummary = nullptr;
    QTableWidget *GridRows = nullptr;
    QPushButton *BBOK = nullptr;
    QPushButton *BBClose = nullptr;

    // The import the window shows; the caller prepares it first. Not owned.
    void SetImport(TSectorAddressImport *import, const QString &fileText);
    void ActionOkExecute();

private:
    void Fill();

    TSectorAddressImport *m_import = nullptr;
};
