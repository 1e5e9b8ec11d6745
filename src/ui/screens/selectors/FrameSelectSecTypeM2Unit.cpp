/*
 * Fills the sector-type drop-down from a fixed list instead of the database, and turns a chosen
 * code into a type through the built-in table.
 */
#include "ui/screens/selectors/FrameSelectSecTypeM2Unit.h"

#include "domain/ClassSectorTypeUnit.h"

TFrameSelectSecTypeM2::TFrameSelectSecTypeM2(QWidget *parent) : TFrameSelectSecType(parent)
{
    SetVersion(QStringLiteral("TFrameSelectSecTypeM2"), QStringLiteral("1.0.0.1"), QStringLiteral("30.05.2013"));
}

void TFrameSelectSecTypeM2::FillTypes()
{
    // Only the combo's own Clear runs, so the held sector type survives the refill; items and
    // values pair by position, e.g. "Педиатрический" carries "2".
    TFrameBaseCombo::Clear();
    SetItems({FirstItemText, QStringLiteral("Терапевтический"), QStringLiteral("Педиатрический"),
              QStringLiteral("Врач общей практики"), QStringLiteral("Семейный врач"),
              QStringLiteral("Комплексный терапевтический участок"), QStringLiteral("Участок в другой ЛПУ")});
    SetValues({QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
               QStringLiteral("5"), QStringLiteral("6")});
}

bool TFrameSelectSecTypeM2::LoadType(const QString &code)
{
    return SectorType().LoadBuiltIn(code);
}
