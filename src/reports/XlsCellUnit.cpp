/*
 * Turns database and report values into typed cell contents for the workbooks. The Make functions
 * build a TXlsValue of one kind. FromField and FromVariant choose the kind from a field type or
 * from a variant's own type, and DisplayLength measures the result for column fitting. Text and
 * formula contents lose their carriage returns, and texts are also cut to the sheet's cell limit.
 */
#include "reports/XlsCellUnit.h"

#include "database/DataSetUnit.h"

#include <QLocale>

namespace {

// Drops every carriage return, so a line break "\r\n" leaves only the line feed.
QString WithoutCarriageReturns(QString text)
{
    text.remove(QLatin1Char('\r'));
    return text;
}

// The sheet's own limit for the text of one cell.
constexpr int kMaxCellText = 32767;

} // namespace

TXlsValue TXlsValue::MakeText(const QString &text)
{
    TXlsValue v;
    v.kind = Text;
    v.text = WithoutCarriageReturns(text).left(kMaxCellText);
    return v;
}

TXlsValue TXlsValue::MakeNumber(double value)
{
    TXlsValue v;
    v.kind = Number;
    v.number = value;
    return v;
}

TXlsValue TXlsValue::MakeFormula(const QString &formula)
{
    TXlsValue v;
    v.kind = Formula;
    v.text = WithoutCarriageReturns(formula);
    return v;
}

namespace XlsValue {

TXlsValue FromField(const QVariant &value, TFieldType type, bool formulaMode)
{
    // A null or invalid value gives a Blank cell whatever the field type.
    if (value.isNull() || !value.isValid())
        return {};
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Float:
        return TXlsValue::MakeNumber(value.toDouble());
    case TFieldType::Boolean: {
        TXlsValue v;
        v.kind = TXlsValue::Boolean;
        v.number = value.toBool() ? 1 : 0;
        return v;
    }
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        return TXlsValue::MakeText(VariantText(value));
    default:
        break;
    }
    const QString text = VariantText(value);
    // Only in formula mode: " 12.5 " becomes the number 12.5 after trimming. It is read with the C
    // locale, so "12,5" stays a text.
    if (formulaMode) {
        bool ok = false;
        const double number = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok)
            return TXlsValue::MakeNumber(number);
    }
    // Whatever its first character: a street name "=HYPERLINK(...)" from a
    // reference file must not become a live formula in the user's sheet.
    return TXlsValue::MakeText(text);
}

TXlsValue FromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Chooses by the variant's own type rather than a field type. Booleans go through FromField,
    // so both paths build them alike.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return TXlsValue::MakeNumber(value.toDouble());
    case QMetaType::Bool:
        return FromField(value, TFieldType::Boolean);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return TXlsValue::MakeText(VariantText(value));
    default:
        return TXlsValue::MakeText(value.toString());
    }
}

int DisplayLength(const TXlsValue &value)
{
    // A number is measured as printed with 12 significant digits, so 1234.5 counts 6. A Boolean
    // counts as five characters, and Formula and Blank count as none.
    switch (value.kind) {
    case TXlsValue::Text:
        return static_cast<int>(value.text.size());
    case TXlsValue::Number:
        return static_cast<int>(QString::number(value.number, 'g', 12).size());
    case TXlsValue::Boolean:
        return 5;
    default:
        return 0;
    }
}

} // namespace XlsValue
