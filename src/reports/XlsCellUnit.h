#pragma once

#include "database/FieldTypeUnit.h"

#include <QString>
#include <QVariant>

// What one cell of a workbook holds.
struct TXlsValue {
    enum TKind { Blank, Text, Number, Formula, Boolean };
    TKind kind = Blank;
    QString text; // Text and Formula
    double number = 0;

    static TXlsValue MakeText(const QString &text);
    static TXlsValue MakeNumber(double value);
    static TXlsValue MakeFormula(const QString &formula);
};

// The value rules every workbook of the program is written by: a text stays
// a text whatever it looks like (007 keeps its zeros, "=1+1" stays those
// four characters), dates and times are written as the text the program
// shows them by, numbers as numbers; carriage returns are dropped. Values
// come from the database, and through it from reference files, merge files
// and typing: none of them may become a formula the sheet computes. Only the
// program's own cells of a form hold formulas (TXlsValue::MakeFormula). Texts are written whole, however long (the old
// automation had to write texts of 912 characters and more cell by cell; this library has no such limit below the
// sheet's own of 32 767 characters).
namespace XlsValue {

// A value of a result's field. In formula mode a text that reads as a
// number becomes that number; any other text stays a text.
TXlsValue FromField(const QVariant &value, TFieldType type, bool formulaMode = false);
// A value a report puts into one cell.
TXlsValue FromVariant(const QVariant &value);
// The number of characters the cell shows, for fitting column widths.
int DisplayLength(const TXlsValue &value);

} // namespace XlsValue
